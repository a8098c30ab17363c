#include "player/newFpsController.h"

#include "platform/Engine.h"
#include "platform/core/Log.h"

namespace
{
const glm::vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr float kPitchLimit = 90.0f;
} // namespace

void newFpsController::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(cameraTransform)
        .Required()
        .EH_FIELD(characterController)
        .Required()
        .EH_FIELD(cameraSensitivity);
    t.EH_FIELD(moveSpeed).EH_FIELD(moveInputDeadZone).EH_FIELD(MovementJoystick).Required();
}

void newFpsController::Start()
{
    leftFingerId = -1;
    rightFingerId = -1;
    const glm::vec2 screen = eh::Engine::Get().Input().ScreenSize();
    // The split lies at one third of the width, in whole pixels by integer division: 1000 gives
    // 333.
    halfScreenWidth = static_cast<float>(static_cast<int>(screen.x) / 3);
    const float deadZone = screen.y / moveInputDeadZone;
    moveInputDeadZone = deadZone * deadZone;
}

void newFpsController::Update()
{
    GetTouchInput();
    if (rightFingerId != -1)
    {
        eh::Log::Info("Rotating");
        LookAround();
    }
    // This comes after the touches, so the stick's value replaces any offset the left finger wrote
    // this frame.
    moveInput = {MovementJoystick->Horizontal(), MovementJoystick->Vertical()};
}

void newFpsController::GetTouchInput()
{
    for (const eh::Touch& touch : eh::Engine::Get().Input().Touches())
    {
        OnTouch(touch);
    }
}

void newFpsController::OnTouch(const eh::Touch& touch)
{
    // A role is settled at Began and kept until the finger lifts, even if it crosses the split
    // line.
    switch (touch.phase)
    {
    case eh::TouchPhase::Began:
        // A touch exactly on the split line belongs to neither part.
        if (touch.position.x < halfScreenWidth && leftFingerId == -1)
        {
            leftFingerId = touch.fingerId;
            moveTouchStartPosition = touch.position;
        }
        else if (touch.position.x > halfScreenWidth && rightFingerId == -1)
        {
            rightFingerId = touch.fingerId;
        }
        break;
    case eh::TouchPhase::Moved:
        if (touch.fingerId == rightFingerId)
        {
            // With 12 pixels in a frame of 1/60 s and sensitivity 10 this gives 12 * 10 / 60 = 2.
            lookInput = touch.deltaPosition * cameraSensitivity * eh::GameTime().deltaTime;
        }
        else if (touch.fingerId == leftFingerId)
        {
            moveInput = touch.position - moveTouchStartPosition;
        }
        break;
    case eh::TouchPhase::Stationary:
        if (touch.fingerId == rightFingerId)
        {
            // A resting finger is still tracked, so without this the last motion would go on
            // turning the view.
            lookInput = glm::vec2(0.0f);
        }
        break;
    case eh::TouchPhase::Ended:
    case eh::TouchPhase::Canceled:
        if (touch.fingerId == leftFingerId)
        {
            leftFingerId = -1;
            eh::Log::Info("Stopped tracking left finger");
        }
        else if (touch.fingerId == rightFingerId)
        {
            rightFingerId = -1;
            eh::Log::Info("Stopped tracking right finger");
        }
        break;
    }
}

void newFpsController::LookAround()
{
    // The sum is clamped before use: pitch 89 with lookInput.y of -3 gives 92, held at 90.
    cameraPitch = eh::math::Clamp(cameraPitch - lookInput.y, -kPitchLimit, kPitchLimit);
    // A positive pitch tilts the view down; in our right-handed frame that is a negative turn
    // about the camera's right axis. Likewise a drag to the right turns by a negative yaw.
    cameraTransform->SetLocalRotation(eh::math::AngleAxis(-cameraPitch, kRight));
    eh::Transform& own = GetTransform();
    own.Rotate(own.Up(), -lookInput.x);
}
