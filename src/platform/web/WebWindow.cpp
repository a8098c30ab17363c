#include "platform/desktop/Window.h"

#include "platform/input/Input.h"
#include "platform/libs/LibraryWorker.h"

#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

// The browser's window: the page's canvas with a WebGL 2 context, its touches, mouse and keys,
// and the page's visibility, behind the desktop window's interface.
namespace eh::desktop
{
namespace
{
constexpr const char* kCanvas = "#canvas";
// Mouse presses drive the UI as this finger, as on the desktop.
constexpr int kMouseFinger = 1000;
// A phone at devicePixelRatio 3 would draw nine pixels per CSS pixel; two keeps the picture
// sharp at a fraction of the fill cost.
constexpr double kMaxPixelRatio = 2.0;

// What the page's safe-area probe (index.html) is padded by at one edge, in CSS pixels: the
// device's env(safe-area-inset-*). 0 left, 1 bottom, 2 right, 3 top.
EM_JS(double, SafeInsetCss, (int edge), {
    const probe = document.getElementById("safe-area");
    if (!probe)
        return 0;
    const style = getComputedStyle(probe);
    const value =
        [ style.paddingLeft, style.paddingBottom, style.paddingRight, style.paddingTop ][edge];
    return parseFloat(value) || 0;
});

std::optional<Key> KeyFor(std::string_view code)
{
    static constexpr std::pair<std::string_view, Key> kKeys[] = {{"ShiftLeft", Key::LeftShift},
                                                                 {"Escape", Key::Escape},
                                                                 {"Space", Key::Space},
                                                                 {"KeyW", Key::W},
                                                                 {"KeyA", Key::A},
                                                                 {"KeyS", Key::S},
                                                                 {"KeyD", Key::D},
                                                                 {"F1", Key::F1},
                                                                 {"F11", Key::F11}};
    for (const auto& [name, key] : kKeys)
    {
        if (code == name)
            return key;
    }
    return std::nullopt;
}

enum class EventKind
{
    TouchBegin,
    TouchMove,
    TouchEnd,
    MouseDown,
    MouseMove,
    MouseUp,
    KeyDown,
    KeyUp,
    Hidden,
    Shown
};

// The window whose page's pagehide and pageshow (page.js) reach it.
void* pageWindow = nullptr;
void (*pageVisibility)(void*, bool) = nullptr;

/// An event of the page, kept until the next frame's `PumpEvents`.
struct PageEvent
{
    EventKind kind;
    int id = 0; ///< finger, mouse button or key
    glm::vec2 at{0.0f};
};

} // namespace

struct Window::Impl
{
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    double start = 0.0;
    glm::vec2 css{1.0f};
    glm::ivec2 pixels{1};
    std::vector<PageEvent> events;
    /// Fingers that slid off the canvas: already ended for the game.
    std::set<int> leftCanvas;
    bool mousePressed = false;
    bool hidden = false;
    bool drawnFirst = false;
    std::function<bool()> frame;

    glm::vec2 ToScreen(double x, double y) const
    {
        const float sx = static_cast<float>(pixels.x) / css.x;
        const float sy = static_cast<float>(pixels.y) / css.y;
        return {static_cast<float>(x) * sx,
                static_cast<float>(pixels.y) - static_cast<float>(y) * sy};
    }
    bool OnCanvas(double x, double y) const { return x >= 0 && y >= 0 && x <= css.x && y <= css.y; }
    void Push(EventKind kind, int id, double x, double y)
    {
        events.push_back({kind, id, ToScreen(x, y)});
    }

    /// The device's safe-area insets in the canvas's pixels: left, bottom, right, top.
    glm::vec4 SafeInsets() const
    {
        const float sx = static_cast<float>(pixels.x) / css.x;
        const float sy = static_cast<float>(pixels.y) / css.y;
        return {static_cast<float>(SafeInsetCss(0)) * sx, static_cast<float>(SafeInsetCss(1)) * sy,
                static_cast<float>(SafeInsetCss(2)) * sx, static_cast<float>(SafeInsetCss(3)) * sy};
    }

    /// The canvas follows its CSS size at the device's pixel ratio (capped).
    void FollowCanvasSize()
    {
        double w = 0.0, h = 0.0;
        emscripten_get_element_css_size(kCanvas, &w, &h);
        const double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
        css = {std::max(1.0, w), std::max(1.0, h)};
        const glm::ivec2 wanted{std::max(1, static_cast<int>(std::lround(w * ratio))),
                                std::max(1, static_cast<int>(std::lround(h * ratio)))};
        if (wanted != pixels)
        {
            pixels = wanted;
            emscripten_set_canvas_element_size(kCanvas, pixels.x, pixels.y);
        }
    }

    void OnTouches(int type, const EmscriptenTouchEvent& event)
    {
        for (int i = 0; i < event.numTouches; ++i)
        {
            const EmscriptenTouchPoint& touch = event.touches[i];
            if (!touch.isChanged)
                continue;
            const int id = static_cast<int>(touch.identifier % 1000);
            const double x = touch.targetX, y = touch.targetY;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
            {
                leftCanvas.erase(id);
                Push(EventKind::TouchBegin, id, x, y);
            }
            else if (leftCanvas.contains(id))
            {
                if (type != EMSCRIPTEN_EVENT_TOUCHMOVE)
                    leftCanvas.erase(id);
            }
            else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE && !OnCanvas(x, y))
            {
                // A thumb that slides off the screen's edge lets go of what it held.
                leftCanvas.insert(id);
                Push(EventKind::TouchEnd, id, std::clamp(x, 0.0, double(css.x)),
                     std::clamp(y, 0.0, double(css.y)));
            }
            else
            {
                Push(type == EMSCRIPTEN_EVENT_TOUCHMOVE ? EventKind::TouchMove
                                                        : EventKind::TouchEnd,
                     id, x, y);
            }
        }
    }

    void OnMouse(int type, const EmscriptenMouseEvent& event)
    {
        const double x = event.targetX, y = event.targetY;
        switch (type)
        {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            mousePressed = mousePressed || event.button == 0;
            Push(EventKind::MouseDown, event.button, x, y);
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            Push(EventKind::MouseMove, 0, x, y);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
        case EMSCRIPTEN_EVENT_MOUSELEAVE:
            if (type == EMSCRIPTEN_EVENT_MOUSELEAVE && !mousePressed)
                break;
            if (event.button == 0 || type == EMSCRIPTEN_EVENT_MOUSELEAVE)
                mousePressed = false;
            Push(EventKind::MouseUp, type == EMSCRIPTEN_EVENT_MOUSELEAVE ? 0 : event.button, x, y);
            break;
        default:
            break;
        }
    }

    /// A page being hidden pauses at once, with a frame of its own: the browser sends no more
    /// animation frames to a hidden page.
    void OnVisibility(bool nowHidden)
    {
        if (nowHidden == hidden)
            return;
        hidden = nowHidden;
        events.push_back({nowHidden ? EventKind::Hidden : EventKind::Shown});
        if (nowHidden && frame)
            frame();
    }

    void Feed(const PageEvent& event, Input& input, WindowEvents& out) const
    {
        switch (event.kind)
        {
        case EventKind::TouchBegin:
            input.TouchBegin(event.id, event.at);
            break;
        case EventKind::TouchMove:
            input.TouchMove(event.id, event.at);
            break;
        case EventKind::TouchEnd:
            input.TouchEnd(event.id, event.at);
            break;
        case EventKind::MouseDown:
            input.MouseDown(event.id, event.at);
            if (event.id == 0)
                input.TouchBegin(kMouseFinger, event.at);
            break;
        case EventKind::MouseMove:
            input.MouseMove(event.at);
            if (mousePressed)
                input.TouchMove(kMouseFinger, event.at);
            break;
        case EventKind::MouseUp:
            input.MouseUp(event.id, event.at);
            if (event.id == 0)
                input.TouchEnd(kMouseFinger, event.at);
            break;
        case EventKind::KeyDown:
            input.KeyDown(static_cast<Key>(event.id));
            if (static_cast<Key>(event.id) == Key::F1)
                out.toggleStats = true;
            break;
        case EventKind::KeyUp:
            input.KeyUp(static_cast<Key>(event.id));
            break;
        case EventKind::Hidden:
            out.GoBackground();
            break;
        case EventKind::Shown:
            out.foregrounded = true;
            break;
        }
    }

    static Impl* Self(void* data) { return static_cast<Impl*>(data); }
    static EM_BOOL Touched(int type, const EmscriptenTouchEvent* event, void* data)
    {
        Self(data)->OnTouches(type, *event);
        return EM_TRUE; // no scrolling, zooming or mouse events made from the touch
    }
    static EM_BOOL Moused(int type, const EmscriptenMouseEvent* event, void* data)
    {
        Self(data)->OnMouse(type, *event);
        return EM_TRUE;
    }
    static EM_BOOL Keyed(int type, const EmscriptenKeyboardEvent* event, void* data)
    {
        const auto key = KeyFor(event->code);
        if (!key || event->repeat)
            return key.has_value();
        Self(data)->events.push_back(
            {type == EMSCRIPTEN_EVENT_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp,
             static_cast<int>(*key)});
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && *key == Key::F11)
            ToggleFullscreen();
        return EM_TRUE;
    }
    static EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* data)
    {
        Self(data)->OnVisibility(event->hidden);
        return EM_FALSE;
    }
    static void MainLoopFrame(void* data)
    {
        Impl* impl = Self(data);
        LibraryWorker::RunDueOnMainLoop();
        if (!impl->frame())
            emscripten_cancel_main_loop();
        if (!impl->drawnFirst)
        {
            impl->drawnFirst = true;
            // The page takes its loading screen away, and notes the moment for the budgets.
            EM_ASM({
                Module.ehFirstFrameAt = performance.now();
                if (Module.ehFirstFrameDrawn)
                    Module.ehFirstFrameDrawn();
            });
        }
    }
    static void ToggleFullscreen()
    {
        EmscriptenFullscreenChangeEvent state;
        if (emscripten_get_fullscreen_status(&state) == EMSCRIPTEN_RESULT_SUCCESS &&
            state.isFullscreen)
            emscripten_exit_fullscreen();
        else
            emscripten_request_fullscreen(kCanvas, EM_TRUE);
    }
    void Listen()
    {
        emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, Touched);
        emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, Touched);
        emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, Touched);
        emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, Touched);
        emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, Moused);
        emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, Moused);
        emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, Moused);
        emscripten_set_mouseleave_callback(kCanvas, this, EM_TRUE, Moused);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, Keyed);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, Keyed);
        emscripten_set_visibilitychange_callback(this, EM_TRUE, VisibilityChanged);
        pageWindow = this;
        pageVisibility = [](void* data, bool nowHidden) { Self(data)->OnVisibility(nowHidden); };
    }
};

Window::Window() : impl_(new Impl) {}

Window::~Window()
{
    if (pageWindow == impl_)
        pageWindow = nullptr;
    if (impl_->context)
        emscripten_webgl_destroy_context(impl_->context);
    delete impl_;
}

bool Window::Open(const WindowDesc& desc, std::string& error)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.alpha = EM_FALSE;
    // Screenshots read the picture back after the frame.
    attributes.preserveDrawingBuffer = desc.hidden ? EM_TRUE : EM_FALSE;
    impl_->context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (impl_->context <= 0)
    {
        error = "WebGL 2 context: the browser has none for the canvas";
        impl_->context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(impl_->context);
    impl_->FollowCanvasSize();
    impl_->start = emscripten_get_now();
    EmscriptenVisibilityChangeEvent visibility;
    impl_->hidden = emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
                    visibility.hidden;
    impl_->Listen();
    return true;
}

WindowEvents Window::PumpEvents(Input& input)
{
    WindowEvents out;
    for (const PageEvent& event : impl_->events)
        impl_->Feed(event, input, out);
    impl_->events.clear();
    impl_->FollowCanvasSize();
    input.SetScreenSize(glm::vec2(impl_->pixels));
    input.SetSafeInsets(impl_->SafeInsets());
    return out;
}

glm::ivec2 Window::DrawableSize() const
{
    return impl_->pixels;
}

void Window::Swap()
{
    // The browser shows the canvas when the animation frame returns.
}

void Window::ToggleFullscreen()
{
    Impl::ToggleFullscreen();
}

double Window::Now() const
{
    return (emscripten_get_now() - impl_->start) / 1000.0;
}

void Window::Run(const std::function<bool()>& frame)
{
    impl_->frame = frame;
    // Frames come with the page's animation frames; the stack below stays as it is, so what the
    // caller keeps there lives on while the page does.
    emscripten_set_main_loop_arg(Impl::MainLoopFrame, impl_, 0, EM_TRUE);
}

} // namespace eh::desktop

/// The page is left or put in the back-forward cache (page.js), or shown from it again: as a
/// hidden or shown page.
extern "C" EMSCRIPTEN_KEEPALIVE void eh_page_hidden(int hidden)
{
    if (eh::desktop::pageWindow)
        eh::desktop::pageVisibility(eh::desktop::pageWindow, hidden != 0);
}
