/*
 * Keeps one jolt as a strength and an age, and each Update turns what is left of it into a
 * rotation for the camera's picture.
 */
#include "level/ViewShake.h"

#include "platform/Engine.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

void ViewShake::Jolt(float degrees)
{
    const float strength = std::min(std::max(degrees, 0.0f), MaxAngle);
    // With 0.5 degrees left, a jolt of 0.4 is dropped and one of 1 restarts the age; a zero or
    // negative one never passes.
    if (strength <= Remaining())
        return;
    strength_ = strength;
    age_ = 0.0f;
}

glm::quat ViewShake::Wobble(float time, float degrees)
{
    const float pitch = degrees * std::sin(time * 47.0f) * std::cos(time * 13.0f);
    const float yaw = degrees * std::sin(time * 39.0f + 1.3f);
    return glm::quat(glm::radians(glm::vec3(pitch, yaw, 0.0f)));
}

float ViewShake::Remaining() const
{
    // Squared, so it fades fast at first: halfway through, 2 degrees are down to 0.5.
    const float left = std::clamp(1.0f - age_ / std::max(Duration, 1e-3f), 0.0f, 1.0f);
    return strength_ * left * left;
}

void ViewShake::Update()
{
    age_ += eh::GameTime().deltaTime;
    const float remaining = Remaining();
    // Starts at full strength: the sines are near zero at the first instant.
    Object().Require<eh::Camera>().shake =
        remaining > 0.0f ? Wobble(age_ + 0.05f, remaining) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void ViewShake::OnDisable()
{
    // Without this, the rest of the jolt would resume on enabling.
    strength_ = 0.0f;
    if (auto* camera = Object().GetComponent<eh::Camera>())
        camera->shake = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void ViewShake::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(Duration).EH_FIELD(MaxAngle);
    t.EH_OP(Jolt);
}
