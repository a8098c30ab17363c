#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <glm/gtc/quaternion.hpp>

/// On a camera: the brief shake of a slam or a break nearby (`ViewJolt`). It turns the camera's
/// picture only (`eh::Camera::shake`), never its transform, so the focus ray, the player's body
/// and every value a run logs stay as they were. Over game time, from fixed frequencies, so runs
/// repeat exactly and a pause holds it.
class ViewShake : public eh::Component
{
public:
    float Duration = 0.4f; ///< seconds a jolt takes to die away
    float MaxAngle = 2.5f; ///< degrees, however many jolts come together

    /// Shakes the picture by up to `degrees`, dying away over `Duration`. A weaker jolt during a
    /// stronger one changes nothing.
    void Jolt(float degrees);
    /// The turn of a shake `degrees` strong, `time` seconds in: a quick tremble, not a sway.
    static glm::quat Wobble(float time, float degrees);

    void Update() override;
    void OnDisable() override;

    using Self = ViewShake;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    /// Degrees left of the current jolt.
    float Remaining() const;

    float strength_ = 0.0f;
    float age_ = 0.0f;
};
