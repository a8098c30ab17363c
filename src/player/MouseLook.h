#pragma once

#include "platform/core/Registry.h"
#include "platform/core/Transform.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

/// Turns the character about the vertical axis and its camera about the horizontal axis from a
/// two-axis look input. Owned by the first-person controller.
struct MouseLook
{
    float XSensitivity = 2.0f;
    float YSensitivity = 2.0f;
    bool clampVerticalRotation = true;
    /// Pitch limits in degrees, positive downward: -MinimumX is the most the view looks up,
    /// MaximumX the most it looks down.
    float MinimumX = -90.0f;
    float MaximumX = 90.0f;
    /// Degrees the view rests tilted down on a portrait screen: its tall view would otherwise
    /// show mostly ceiling. The camera, and so the aim ray, carries the tilt.
    float portraitRestPitch = 15.0f;
    bool smooth = false;
    float smoothTime = 5.0f;
    bool lockCursor = true;
    glm::quat m_CharacterTargetRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat m_CameraTargetRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_cursorIsLocked = true;
    glm::vec2 LookAxis{0.0f};

    /// Takes the character's and camera's rotations as the look, the resting tilt to come on top.
    void Init(eh::Transform& character, eh::Transform& camera);
    /// Takes the view as it is now, resting tilt included (a view aimed from outside holds).
    void KeepView(eh::Transform& character, eh::Transform& camera);
    void LookRotation(eh::Transform& character, eh::Transform& camera);
    void SetCursorLock(bool value);
    void UpdateCursorLock();

    using Self = MouseLook;
    static void Describe(eh::TypeBuilder<Self>& t)
    {
        t.EH_FIELD(XSensitivity)
            .EH_FIELD(YSensitivity)
            .EH_FIELD(clampVerticalRotation)
            .EH_FIELD(MinimumX);
        t.EH_FIELD(MaximumX)
            .EH_FIELD(portraitRestPitch)
            .EH_FIELD(smooth)
            .EH_FIELD(smoothTime)
            .EH_FIELD(lockCursor);
        t.EH_FIELD(m_CharacterTargetRot)
            .EH_FIELD(m_CameraTargetRot)
            .EH_FIELD(m_cursorIsLocked)
            .EH_FIELD(LookAxis);
    }

private:
    void InternalLockUpdate();
    glm::quat ClampRotationAroundXAxis(glm::quat rotation, float restPitch) const;
    float RestPitch() const;
};
