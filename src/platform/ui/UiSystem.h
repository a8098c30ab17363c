#pragma once

namespace eh
{

class Input;

/// Routes the frame's touches to buttons and joystick widgets.
class UiSystem
{
public:
    void DispatchEvents(const Input& input);
};

} // namespace eh
