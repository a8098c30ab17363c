#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <span>
#include <string>

namespace eh
{
class Input;
}

namespace eh::desktop
{

struct WindowDesc
{
    std::string title = "Escape House";
    int width = 1280;
    int height = 720;
    bool hidden = false; ///< for screenshots: render without showing a window
    bool vsync = true;
    bool gles = false; ///< an OpenGL ES 3.0 context (the phone's API) instead of 3.3 core
    /// The window's class (X11 WM_CLASS, Wayland app id): the desktop entry's StartupWMClass,
    /// so that a desktop groups the window under the game's entry. SDL_VIDEO_X11_WMCLASS and
    /// SDL_VIDEO_WAYLAND_WMCLASS in the environment still win.
    std::string windowClass;
    /// The window's icon as PNG bytes; none when empty or unreadable.
    std::span<const unsigned char> iconPng;
};

/// What the window's events asked for, besides input.
struct WindowEvents
{
    bool quit = false;
    bool toggleStats = false;
    /// The app lost focus or went to the background during this frame's events.
    bool backgrounded = false;
    /// The app came back after its last loss of focus in this frame's events (if any).
    bool foregrounded = false;
    void GoBackground()
    {
        backgrounded = true;
        foregrounded = false;
    }
};

/// An SDL2 window with an OpenGL 3.3 core or OpenGL ES 3.0 context. Touches become touches; the
/// left mouse button acts as one finger, so a desktop player can use the on-screen sticks and
/// buttons.
class Window
{
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window; false with `error` when it cannot, also when SDL finds no display and
    /// only an invisible one could be had for a window that should be seen.
    bool Open(const WindowDesc& desc, std::string& error);
    /// Feeds this frame's events into `input`; F11 toggles full screen.
    WindowEvents PumpEvents(Input& input);
    glm::ivec2 DrawableSize() const;
    void Swap();
    void ToggleFullscreen();
    /// Seconds since the window opened, from the high-resolution clock.
    double Now() const;
    /// Calls `frame` once per displayed frame until it returns false. In the browser the page's
    /// animation frames drive it and this never returns: the page lives until it is closed.
    void Run(const std::function<bool()>& frame);

private:
    struct Impl;
    Impl* impl_ = nullptr;
};

} // namespace eh::desktop
