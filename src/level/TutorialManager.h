#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

/// The first level's stick tutorial: movement hint first, then the camera stick and its hint.
class TutorialManager : public eh::Component
{
public:
    eh::Ref<eh::SceneObject> JoystickTut;
    eh::Ref<eh::SceneObject> CameraTut;
    eh::Ref<eh::SceneObject> CameraStickObj;
    eh::Ref<eh::Joystick> MoveJoystick;
    eh::Ref<eh::Joystick> CameraJoystick;

private:
    bool isTutorialPlayed = false;

public:
    eh::Ref<eh::SceneObject> TutorialPanel;

    void Start() override;
    void Update() override;

    using Self = TutorialManager;
    static void Describe(eh::TypeBuilder<Self>& t);
};
