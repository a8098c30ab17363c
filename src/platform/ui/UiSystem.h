#pragma once

#include <glm/glm.hpp>

namespace eh
{

class Input;

/// Routes the frame's touches to buttons and joystick widgets: a touch that begins on an
/// interactable button and ends on it clicks it; one that begins in a joystick's area drives it.
class UiSystem
{
public:
    void DispatchEvents(const Input& input);
    /// Reference pixels to screen pixels for a screen of this size.
    static float Scale(glm::vec2 screen);
};

} // namespace eh
