#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace eh
{

/// A picture is named; the front end draws it from the scene's picture table (or as a plain box).
using Sprite = std::string;

/// Where a user-interface object sits, in reference pixels of a 1920 x 1080 landscape screen
/// scaled to the real one. Anchors are fractions of the parent's rectangle (the screen for roots).
class UiRect : public Component
{
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f}; ///< of the pivot from the anchors, reference pixels
    glm::vec2 size{100.0f};   ///< added to the anchors' span, reference pixels

    /// The rectangle in screen pixels (x, y of the lower left corner, width, height).
    glm::vec4 ScreenRect(glm::vec2 screen) const;
    bool Contains(glm::vec2 screen, glm::vec2 point) const;
};

/// A picture with a colour; `enabled` (the component's flag) hides it.
class Image : public Component
{
public:
    Sprite sprite;
    glm::vec4 color{1.0f};
    bool raycastTarget = true;
};

class Text : public Component
{
public:
    std::string text;
    float fontSize = 36.0f; ///< reference pixels
    glm::vec4 color{1.0f};
    int alignment = 1; ///< 0 left, 1 centre, 2 right
};

/// A listener bound in the scene data: an operation called by name on a component.
struct ButtonListener
{
    Ref<SceneObject> target;
    std::string component; ///< type name; "" for the first component that has the operation
    std::string operation;
    int argumentKind = 0; ///< 0 none, 1 int, 2 float, 3 text, 4 object, 5 bool
    int intArgument = 0;
    float floatArgument = 0.0f;
    std::string stringArgument;
    Ref<SceneObject> objectArgument;
    bool boolArgument = false;
};

/// A button. Scene listeners stay for the button's life; listeners the game adds at run time
/// can all be removed with RemoveAllListeners.
class Button : public Component
{
public:
    bool interactable = true;
    std::vector<ButtonListener> onClick;

    void AddListener(std::function<void()> listener);
    /// Removes the listeners added at run time; the scene's stay.
    void RemoveAllListeners();
    int RuntimeListenerCount() const { return static_cast<int>(runtime_.size()); }
    /// A click: the scene's listeners, then the run-time ones, each inside the guard.
    void Click();
    /// Engine: shown pressed while a finger is down on it.
    bool pressed = false;

private:
    std::vector<std::function<void()>> runtime_;
};

enum class JoystickMode
{
    Fixed,
    Floating,
    Dynamic
};

/// The on-screen stick. Floating: it appears where the finger first touches inside its area and
/// reports the drag as horizontal and vertical values in [-1, 1].
class Joystick : public Component
{
public:
    JoystickMode mode = JoystickMode::Floating;
    float handleRange = 1.0f;
    float deadZone = 0.0f;
    bool snapX = false;
    bool snapY = false;
    float radius = 120.0f; ///< reference pixels of full deflection

    float Horizontal() const;
    float Vertical() const;
    glm::vec2 Direction() const { return {Horizontal(), Vertical()}; }
    /// Sets the raw values directly (scripts, tests, the autoplay bot's stick).
    void SetInput(glm::vec2 value);

    // Engine: the finger that drives it.
    void PointerDown(int finger, glm::vec2 screenPoint, float scale);
    void Drag(glm::vec2 screenPoint, float scale);
    void PointerUp();
    int Finger() const { return finger_; }
    glm::vec2 Origin() const { return origin_; }

private:
    glm::vec2 input_{0.0f};
    glm::vec2 origin_{0.0f};
    int finger_ = -1;
};

} // namespace eh
