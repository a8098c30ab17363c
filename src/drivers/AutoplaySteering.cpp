#include "drivers/AutoplaySteering.h"

#include "platform/Engine.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavWorld.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace eh::app
{
namespace
{
/// Share of the remaining error that one frame's deflection aims to turn: half, so that a badly
/// learned response still settles instead of swinging past the target.
constexpr float kAimGain = 0.5f;
/// A person nudges the stick rather than slamming it over; far off target this is as far as it
/// goes.
constexpr float kMaxAimDeflection = 0.6f;
/// Errors below this many degrees need no more turning.
constexpr float kAimDeadBand = 0.05f;
/// Deflections smaller than this teach nothing about the stick's response.
constexpr float kLearnMinDeflection = 0.02f;
constexpr float kMinResponse = 0.02f;
constexpr float kMaxResponse = 30.0f;
/// On the last stretch the stick eases off over this distance, metres, down to kMinStrength.
constexpr float kSlowDownDistance = 0.6f;
constexpr float kMinStrength = 0.3f;

glm::vec3 Flat(glm::vec3 v)
{
    return {v.x, 0.0f, v.z};
}

float FlatDistance(glm::vec3 a, glm::vec3 b)
{
    return glm::length(Flat(b - a));
}

float Elevation(glm::vec3 direction)
{
    const float length = glm::length(direction);
    return length < 1e-6f ? 0.0f
                          : glm::degrees(std::asin(std::clamp(direction.y / length, -1.0f, 1.0f)));
}

float Learned(float response, float turned, float applied)
{
    if (std::abs(applied) < kLearnMinDeflection)
    {
        return response;
    }
    const float sample = turned / applied;
    // A turn against the stick or none at all is something else turning the view.
    if (sample <= kMinResponse)
    {
        return response;
    }
    return std::clamp(0.6f * response + 0.4f * sample, kMinResponse, kMaxResponse);
}

float AxisDeflection(float error, float response)
{
    if (std::abs(error) < kAimDeadBand)
    {
        return 0.0f;
    }
    return std::clamp(kAimGain * error / response, -kMaxAimDeflection, kMaxAimDeflection);
}
} // namespace

glm::vec2 WalkStick(const Transform& body, glm::vec3 from, glm::vec3 to, float strength)
{
    const glm::vec3 offset = Flat(to - from);
    const glm::vec3 forward = Flat(body.Forward());
    const glm::vec3 right = Flat(body.Right());
    if (glm::length(offset) < 1e-4f || glm::length(forward) < 1e-4f || glm::length(right) < 1e-4f)
    {
        return glm::vec2(0.0f);
    }
    const glm::vec3 direction = glm::normalize(offset);
    const glm::vec2 stick(glm::dot(direction, glm::normalize(right)),
                          glm::dot(direction, glm::normalize(forward)));
    return stick * std::clamp(strength, 0.0f, 1.0f);
}

bool PathFollower::Plan(glm::vec3 feet, glm::vec3 goal)
{
    next_ = 0;
    return Engine::Get().Nav().FindPath(feet, goal, corners_);
}

glm::vec2 PathFollower::Steer(const Transform& body, glm::vec3 feet)
{
    while (next_ < corners_.size() && FlatDistance(feet, corners_[next_]) < kCornerReached)
    {
        ++next_;
    }
    if (AtEnd())
    {
        return glm::vec2(0.0f);
    }
    const glm::vec3 corner = corners_[next_];
    float strength = 1.0f;
    if (next_ + 1 == corners_.size())
    {
        strength = std::clamp(FlatDistance(feet, corner) / kSlowDownDistance, kMinStrength, 1.0f);
    }
    return WalkStick(body, feet, corner, strength);
}

AimError AimErrorTo(glm::vec3 forward, glm::vec3 origin, glm::vec3 target)
{
    const glm::vec3 toTarget = target - origin;
    AimError error;
    const glm::vec3 flatForward = Flat(forward);
    const glm::vec3 flatTarget = Flat(toTarget);
    if (glm::length(flatForward) > 1e-5f && glm::length(flatTarget) > 1e-5f)
    {
        // Y is up and the frame right-handed: a target to the right lies clockwise seen from
        // above, where the cross product points down.
        const float cross = glm::cross(flatForward, flatTarget).y;
        error.right = -glm::degrees(std::atan2(cross, glm::dot(flatForward, flatTarget)));
    }
    error.up = Elevation(toTarget) - Elevation(forward);
    return error;
}

glm::vec2 AimController::Steer(const Camera& camera, glm::vec3 target)
{
    const AimError error = AimErrorTo(camera.Forward(), camera.GetTransform().Position(), target);
    return {AxisDeflection(error.right, response_.x), AxisDeflection(error.up, response_.y)};
}

void AimController::Observe(const Camera& camera, glm::vec2 applied)
{
    const glm::vec3 forward = camera.Forward();
    if (hasLast_)
    {
        const AimError turned = AimErrorTo(lastForward_, glm::vec3(0.0f), forward);
        response_.x = Learned(response_.x, turned.right, applied.x);
        response_.y = Learned(response_.y, turned.up, applied.y);
    }
    lastForward_ = forward;
    hasLast_ = true;
}

} // namespace eh::app
