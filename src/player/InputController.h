#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/ui/Widgets.h"

class FirstPersonController;

/// Copies the two on-screen sticks into the player's controller each frame, until captured.
class InputController : public eh::Component
{
public:
    eh::Ref<eh::Joystick> joyStick;
    eh::Ref<eh::Joystick> CameraJoystick;

    void Start() override;
    void Update() override;

    using Self = InputController;
    static void Describe(eh::TypeBuilder<Self>& t)
    {
        t.EH_FIELD(joyStick).Required().EH_FIELD(CameraJoystick).Required();
    }

private:
    eh::Ref<FirstPersonController> fps;
};
