#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace eh
{

enum class TouchPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled
};

struct Touch
{
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};      ///< pixels, origin bottom left
    glm::vec2 deltaPosition{0.0f}; ///< movement since the last frame
};

enum class Key
{
    LeftShift,
    Escape,
    Space,
    W,
    A,
    S,
    D,
    F1,
    F11,
    Count
};

enum class CursorLock
{
    None,
    Locked,
    Confined
};

/// The frame's input: touches, keys, mouse buttons, the "Jump" button and the screen. Front ends,
/// scripts and tests inject events between frames; the game reads during the frame.
class Input
{
public:
    // Reading, for the game.
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    /// Touch `index` of this frame (0 <= index < TouchCount()).
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& Touches() const { return touches_; }
    bool GetKey(Key key) const { return held_[Index(key)]; }
    bool GetKeyDown(Key key) const { return down_[Index(key)]; }
    bool GetKeyUp(Key key) const { return up_[Index(key)]; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    /// Named buttons of the input layer: "Jump" (Space).
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    glm::vec2 MousePosition() const { return mouse_; }
    glm::vec2 ScreenSize() const { return screen_; }
    /// What the device itself keeps clear at the screen's edges (notches, rounded corners, the
    /// home bar), in pixels: left, bottom, right, top. Zero where the device says nothing.
    glm::vec4 SafeInsets() const { return safeInsets_; }

    CursorLock cursorLock = CursorLock::None;
    bool cursorVisible = true;

    // Injecting, for front ends, scripts and tests; takes effect in the next frame.
    void TouchBegin(int fingerId, glm::vec2 position);
    void TouchMove(int fingerId, glm::vec2 position);
    void TouchEnd(int fingerId, glm::vec2 position);
    void KeyDown(Key key);
    void KeyUp(Key key);
    void MouseDown(int button, glm::vec2 position);
    void MouseUp(int button, glm::vec2 position);
    void MouseMove(glm::vec2 position) { mouse_ = position; }
    void SetScreenSize(glm::vec2 size) { screen_ = size; }
    void SetSafeInsets(glm::vec4 insets) { safeInsets_ = insets; }

    /// Engine: turns the injected events into this frame's state.
    void BeginFrame();

private:
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    struct Finger
    {
        int id;
        glm::vec2 position;
        glm::vec2 reported;
        bool began;
        bool ended;
    };
    Finger* FindFinger(int fingerId);
    bool ReportedEnded(int fingerId) const;

    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::array<bool, kKeys> pendingHeld_{}, pendingDown_{}, pendingUp_{};
    std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    std::array<bool, 3> pendingMouseHeld_{}, pendingMouseDown_{}, pendingMouseUp_{};
    glm::vec2 mouse_{0.0f};
    glm::vec2 screen_{1920.0f, 1080.0f};
    glm::vec4 safeInsets_{0.0f};
};

} // namespace eh
