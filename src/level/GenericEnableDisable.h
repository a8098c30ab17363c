#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

/// Scene data naming a stick and its hints; kept so tutorial scenes can carry it. No behaviour.
class GenericEnableDisable : public eh::Component
{
public:
    enum JoystickType : int
    {
        Movement = 0,
        Camera = 1
    };

    JoystickType typejoystick = Movement;
    eh::Ref<eh::SceneObject> MoveTut;
    eh::Ref<eh::SceneObject> CameraTut;
    eh::Ref<eh::SceneObject> CameraJoystick;

private:
    bool isTutorialPlayed = false;

public:
    using Self = GenericEnableDisable;
    static void Describe(eh::TypeBuilder<Self>& t);
};

EH_ENUM(GenericEnableDisable::JoystickType, {"Movement", 0}, {"Camera", 1})
