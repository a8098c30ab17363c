#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterMover.h"
#include "platform/ui/Widgets.h"

#include <glm/glm.hpp>

/// A touch controller: a finger down on the right part of the screen drags the view, one on the
/// left part is tracked as the movement finger, and the movement stick is read each frame.
class newFpsController : public eh::Component
{
    eh::Ref<eh::Transform> cameraTransform;
    eh::Ref<eh::CharacterMover> characterController;
    float cameraSensitivity = 10.0f;
    float moveSpeed = 1.5f;
    float moveInputDeadZone = 20.0f;
    int leftFingerId = -1;
    int rightFingerId = -1;
    float halfScreenWidth = 0.0f;
    glm::vec2 lookInput{0.0f};
    float cameraPitch = 0.0f;
    glm::vec2 moveTouchStartPosition{0.0f};
    glm::vec2 moveInput{0.0f};

public:
    eh::Ref<eh::Joystick> MovementJoystick;

    void Start() override;
    void Update() override;

    using Self = newFpsController;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    void GetTouchInput();
    void OnTouch(const eh::Touch& touch);
    void LookAround();
};
