#include "platform/desktop/Window.h"

#include "platform/core/Log.h"
#include "platform/gl/Png.h"
#include "platform/input/Input.h"

#include <SDL.h>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace eh::desktop
{
namespace
{
// Mouse presses drive the UI as this finger, far from SDL's own finger ids.
constexpr int kMouseFinger = 1000;

std::optional<Key> KeyFor(SDL_Keycode code)
{
    switch (code)
    {
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_w:
        return Key::W;
    case SDLK_a:
        return Key::A;
    case SDLK_s:
        return Key::S;
    case SDLK_d:
        return Key::D;
    case SDLK_F1:
        return Key::F1;
    case SDLK_F11:
        return Key::F11;
    default:
        return std::nullopt;
    }
}

/// SDL falls back to these when there is no display: a window there is never seen.
bool Invisible(std::string_view driver)
{
    return driver == "offscreen" || driver == "dummy";
}

void SetIcon(SDL_Window* window, std::span<const unsigned char> png)
{
    if (png.empty())
        return;
    Picture picture;
    std::string error;
    if (!DecodePicture(std::vector<unsigned char>(png.begin(), png.end()), picture, error))
    {
        Log::Error("Window icon: " + error);
        return;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(picture.rgba.data(), picture.width, picture.height, 32,
                                           picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}
} // namespace

struct Window::Impl
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Uint64 start = 0;
    bool fullscreen = false;

    // Scales window units to drawable pixels, then flips y. With a 1280x720 window over a
    // 2560x1440 drawable, (100, 50) becomes (200, 1440 - 100) = (200, 1340). A window with a zero
    // side uses a scale of 1 rather than dividing by zero.
    glm::vec2 ToScreen(int x, int y) const
    {
        // SDL reports window coordinates from the top; the game's screen starts at the bottom.
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        const float sx = w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
        const float sy = h > 0 ? static_cast<float>(dh) / static_cast<float>(h) : 1.0f;
        return {static_cast<float>(x) * sx, static_cast<float>(dh) - static_cast<float>(y) * sy};
    }
    // SDL gives finger positions as fractions of the window from the top left, so the drawable
    // size alone is enough: y = 0.25 on a 1440 pixel high drawable gives 0.75 * 1440 = 1080.
    glm::vec2 FingerToScreen(float x, float y) const
    {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        return {x * static_cast<float>(dw), (1.0f - y) * static_cast<float>(dh)};
    }
};

// Allocated here and freed in the destructor, so the other methods can use impl_ without a null
// check.
Window::Window() : impl_(new Impl) {}

Window::~Window()
{
    // The context goes before the window it was created for.
    if (impl_->context)
        SDL_GL_DeleteContext(impl_->context);
    if (impl_->window)
        SDL_DestroyWindow(impl_->window);
    if (impl_->window)
        SDL_Quit();
    delete impl_;
}

bool Window::Open(const WindowDesc& desc, std::string& error)
{
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!desc.windowClass.empty())
    {
        setenv("SDL_VIDEO_X11_WMCLASS", desc.windowClass.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", desc.windowClass.c_str(), 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0)
    {
        error = std::string("SDL_Init: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!desc.hidden && driver && Invisible(driver))
    {
        error = "no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset): run "
                "it under xvfb-run, or render pictures with --screenshot FILE.png";
        SDL_Quit();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        desc.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, desc.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    impl_->window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, desc.width, desc.height, flags);
    if (!impl_->window)
    {
        error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return false;
    }
    SetIcon(impl_->window, desc.iconPng);
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context)
    {
        error = std::string(desc.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                " context: " + SDL_GetError();
        return false;
    }
    SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0);
    impl_->start = SDL_GetPerformanceCounter();
    return true;
}

WindowEvents Window::PumpEvents(Input& input)
{
    WindowEvents events;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        switch (event.type)
        {
        case SDL_QUIT:
            events.quit = true;
            break;
        case SDL_WINDOWEVENT:
            // Order within one pump matters: lost then gained leaves both flags set, while gained
            // then lost leaves just backgrounded, because GoBackground clears foregrounded.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                events.GoBackground();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                event.window.event == SDL_WINDOWEVENT_RESTORED)
                events.foregrounded = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            events.GoBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            events.foregrounded = true;
            break;
        case SDL_FINGERDOWN:
            // The remainder is below kMouseFinger, so a touch cannot be mistaken for the mouse's
            // finger: id 2005 becomes 5.
            input.TouchBegin(static_cast<int>(event.tfinger.fingerId % 1000),
                             impl_->FingerToScreen(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            input.TouchMove(static_cast<int>(event.tfinger.fingerId % 1000),
                            impl_->FingerToScreen(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            input.TouchEnd(static_cast<int>(event.tfinger.fingerId % 1000),
                           impl_->FingerToScreen(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        {
            const glm::vec2 at = impl_->ToScreen(event.button.x, event.button.y);
            // SDL counts buttons from 1 and Input from 0, so left, middle and right become 0, 1
            // and 2. For higher buttons Input takes the position but records no press.
            input.MouseDown(event.button.button - 1, at);
            if (event.button.button == SDL_BUTTON_LEFT)
                input.TouchBegin(kMouseFinger, at);
            break;
        }
        case SDL_MOUSEMOTION:
        {
            const glm::vec2 at = impl_->ToScreen(event.motion.x, event.motion.y);
            input.MouseMove(at);
            // A mouse moving with the left button up is no touch, so it updates the mouse position
            // alone.
            if (event.motion.state & SDL_BUTTON_LMASK)
                input.TouchMove(kMouseFinger, at);
            break;
        }
        case SDL_MOUSEBUTTONUP:
        {
            const glm::vec2 at = impl_->ToScreen(event.button.x, event.button.y);
            input.MouseUp(event.button.button - 1, at);
            if (event.button.button == SDL_BUTTON_LEFT)
                input.TouchEnd(kMouseFinger, at);
            break;
        }
        case SDL_KEYDOWN:
            // A held key sends repeated events. Passing them on would report new presses to the
            // game and flip full screen back and forth while F11 is down.
            if (event.key.repeat)
                break;
            // F11 and F1 act here and still go on to Input as ordinary keys below.
            if (event.key.keysym.sym == SDLK_F11)
                ToggleFullscreen();
            if (event.key.keysym.sym == SDLK_F1)
                events.toggleStats = true;
            if (auto key = KeyFor(event.key.keysym.sym))
                input.KeyDown(*key);
            break;
        case SDL_KEYUP:
            if (auto key = KeyFor(event.key.keysym.sym))
                input.KeyUp(*key);
            break;
        default:
            break;
        }
    }
    // The mouse stands in for a finger, so a cursor lock the game asks for is not applied.
    input.SetScreenSize(glm::vec2(DrawableSize()));
    return events;
}

glm::ivec2 Window::DrawableSize() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {w, h};
}

void Window::Swap()
{
    SDL_GL_SwapWindow(impl_->window);
}

void Window::ToggleFullscreen()
{
    impl_->fullscreen = !impl_->fullscreen;
    SDL_SetWindowFullscreen(impl_->window, impl_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

double Window::Now() const
{
    // The counters are subtracted as integers, so a large start value costs the result no
    // precision.
    return static_cast<double>(SDL_GetPerformanceCounter() - impl_->start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void Window::Run(const std::function<bool()>& frame)
{
    while (frame())
    {
    }
}

} // namespace eh::desktop
