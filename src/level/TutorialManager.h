#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

/// The first level's stick tutorial: movement hint first, then the camera stick and its hint.
/// Its cards step aside for good once the play takes over: when the first object offers its
/// choice (or its "Open") and when the creature comes for the player.
class TutorialManager : public eh::Component
{
public:
    eh::Ref<eh::SceneObject> JoystickTut;
    eh::Ref<eh::SceneObject> CameraTut;
    eh::Ref<eh::SceneObject> CameraStickObj;
    eh::Ref<eh::Joystick> MoveJoystick;
    eh::Ref<eh::Joystick> CameraJoystick;

private:
    /// Whether the play has taken over: the choice panel or the door prompt showed, or the
    /// creature was let loose.
    static bool PlayTookOver();

    bool isTutorialPlayed = false;
    bool dismissed_ = false;

public:
    eh::Ref<eh::SceneObject> TutorialPanel;

    void Start() override;
    void Update() override;

    using Self = TutorialManager;
    static void Describe(eh::TypeBuilder<Self>& t);
};
