#include "player/MouseLook.h"

#include "platform/Engine.h"
#include "platform/input/Input.h"

#include <cmath>

namespace
{
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec3 kRight{1.0f, 0.0f, 0.0f};
} // namespace

void MouseLook::Init(eh::Transform& character, eh::Transform& camera)
{
    m_CharacterTargetRot = character.LocalRotation();
    m_CameraTargetRot = camera.LocalRotation();
}

void MouseLook::KeepView(eh::Transform& character, eh::Transform& camera)
{
    // The camera already carries the resting tilt: the player's own look is the rest of it.
    Init(character, camera);
    m_CameraTargetRot = m_CameraTargetRot * glm::inverse(eh::math::AngleAxis(-RestPitch(), kRight));
}

void MouseLook::LookRotation(eh::Transform& character, eh::Transform& camera)
{
    const float dt = eh::GameTime().deltaTime;
    const float yRot = LookAxis.x * XSensitivity * dt;
    const float xRot = LookAxis.y * YSensitivity * dt;

    // Our frame is right-handed: a positive turn about up goes left and about right tilts up, so
    // the stick's right turns by -yaw and its up tilts by +pitch.
    m_CharacterTargetRot = m_CharacterTargetRot * eh::math::AngleAxis(-yRot, kUp);
    m_CameraTargetRot = m_CameraTargetRot * eh::math::AngleAxis(xRot, kRight);

    if (clampVerticalRotation)
    {
        m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot, RestPitch());
    }
    const glm::quat cameraRot = m_CameraTargetRot * eh::math::AngleAxis(-RestPitch(), kRight);

    if (smooth)
    {
        const float t = smoothTime * dt;
        character.SetLocalRotation(
            eh::math::Slerp(character.LocalRotation(), m_CharacterTargetRot, t));
        camera.SetLocalRotation(eh::math::Slerp(camera.LocalRotation(), cameraRot, t));
    }
    else
    {
        character.SetLocalRotation(m_CharacterTargetRot);
        camera.SetLocalRotation(cameraRot);
    }

    UpdateCursorLock();
}

void MouseLook::SetCursorLock(bool value)
{
    lockCursor = value;
    if (!lockCursor)
    {
        eh::Input& input = eh::Engine::Get().Input();
        input.cursorLock = eh::CursorLock::None;
        input.cursorVisible = true;
    }
}

void MouseLook::UpdateCursorLock()
{
    if (lockCursor)
    {
        InternalLockUpdate();
    }
}

void MouseLook::InternalLockUpdate()
{
    eh::Input& input = eh::Engine::Get().Input();
    if (input.GetKeyUp(eh::Key::Escape))
    {
        m_cursorIsLocked = false;
    }
    else if (input.GetMouseButtonUp(0))
    {
        m_cursorIsLocked = true;
    }
    input.cursorLock = m_cursorIsLocked ? eh::CursorLock::Locked : eh::CursorLock::None;
    input.cursorVisible = !m_cursorIsLocked;
}

float MouseLook::RestPitch() const
{
    if (!eh::Engine::Exists())
    {
        return 0.0f;
    }
    const glm::vec2 screen = eh::Engine::Get().Input().ScreenSize();
    return screen.y > screen.x ? portraitRestPitch : 0.0f;
}

glm::quat MouseLook::ClampRotationAroundXAxis(glm::quat q, float restPitch) const
{
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    // The limits count positive angles downward (MaximumX bounds looking down); in our frame a
    // positive angle about the right axis tilts up, so the angle is clamped with its sign turned.
    // The resting tilt adds to the look, so the limits hold for the two together.
    const float angleDown = -114.59156f * std::atan(q.x);
    const float angleX = -eh::math::Clamp(angleDown, MinimumX - restPitch, MaximumX - restPitch);
    q.x = std::tan(0.008726646f * angleX);
    return glm::normalize(q);
}
