/*
 * Stores each object's position, rotation and scale relative to its parent and derives world
 * values by going up the parent chain. Every local change stamps a new version on the object and
 * all its descendants, and the world matrix is rebuilt only when it is next read with an outdated
 * version. World setters convert to local values through the parent and then use the local
 * setters, so that they stamp too. The math functions at the end share one convention: angles in
 * degrees and forward along -Z.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace eh
{
namespace
{
// One counter for every transform: a version taken from it is newer than any before. A change
// stamps the whole subtree, so reading a world version costs nothing however deep the object.
std::atomic<uint64_t> versions{1};

uint64_t NextVersion()
{
    // The fetch returns the old value, so the first version is 2. Versions need only be distinct,
    // which relaxed order still ensures.
    return versions.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

Transform::Transform(SceneObject& owner) : owner_(owner), worldVersion_(NextVersion()) {}

void Transform::Touch()
{
    MarkWorldChanged(NextVersion());
}

void Transform::MarkWorldChanged(uint64_t version)
{
    // Stamped without looking at the old value, so one change visits the whole subtree, and a
    // subtree shares one version.
    worldVersion_ = version;
    for (const auto& child : owner_.Children())
    {
        child->GetTransform().MarkWorldChanged(version);
    }
}

Transform* Transform::Parent() const
{
    SceneObject* parent = owner_.Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetLocalPosition(glm::vec3 position)
{
    localPosition_ = position;
    Touch();
}

void Transform::SetLocalRotation(glm::quat rotation)
{
    // Normalized on each store, so rounding errors from repeated turns do not build up.
    localRotation_ = glm::normalize(rotation);
    Touch();
}

void Transform::SetLocalScale(glm::vec3 scale)
{
    localScale_ = scale;
    Touch();
}

glm::vec3 Transform::LocalEulerAngles() const
{
    return math::ToEuler(localRotation_);
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees)
{
    SetLocalRotation(math::Euler(degrees));
}

glm::vec3 Transform::Position() const
{
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::Rotation() const
{
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::LossyScale() const
{
    const Transform* parent = Parent();
    // Multiplies axis by axis and ignores rotation, so it is inexact for an object turned inside
    // an unevenly scaled parent.
    return parent ? parent->LossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(glm::vec3 position)
{
    const Transform* parent = Parent();
    // With an unrotated parent at x 10 and scale 2, world x 16 is stored as local x 3.
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(glm::quat rotation)
{
    const Transform* parent = Parent();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

glm::vec3 Transform::EulerAngles() const
{
    return math::ToEuler(Rotation());
}

void Transform::SetEulerAngles(glm::vec3 degrees)
{
    SetRotation(math::Euler(degrees));
}

glm::vec3 Transform::Forward() const
{
    return Rotation() * glm::vec3(0, 0, -1);
}

glm::vec3 Transform::Right() const
{
    return Rotation() * glm::vec3(1, 0, 0);
}

glm::vec3 Transform::Up() const
{
    return Rotation() * glm::vec3(0, 1, 0);
}

glm::mat4 Transform::LocalToWorld() const
{
    // An ancestor's change also restamps this object, so comparing its own version is enough.
    if (matrixVersion_ == worldVersion_)
    {
        return world_;
    }
    // A point is scaled first, then rotated, then moved: with scale 2, no rotation and position x
    // 5, local x 1 lands at 7.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                            glm::toMat4(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    const Transform* parent = Parent();
    world_ = parent ? parent->LocalToWorld() * local : local;
    matrixVersion_ = worldVersion_;
    return world_;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const
{
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const
{
    return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(glm::vec3 local) const
{
    // Uses rotation alone, so the length of the vector is kept whatever the scale.
    return Rotation() * local;
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp)
{
    const glm::vec3 forward = target - Position();
    // A target at the object's own position gives no direction, so the rotation is left alone.
    if (glm::length(forward) <= 1e-6f)
    {
        return;
    }
    SetRotation(math::LookRotation(forward, worldUp));
}

void Transform::Rotate(glm::vec3 axis, float degrees, bool worldSpace)
{
    const glm::quat turn = math::AngleAxis(degrees, axis);
    if (worldSpace)
    {
        // On the left the turn is about a world axis; on the right, as below, about the object's
        // own axis.
        SetRotation(turn * Rotation());
    }
    else
    {
        SetLocalRotation(localRotation_ * turn);
    }
}

namespace math
{

glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees)
{
    const float angle = Angle(from, to);
    // Avoids a division by zero and lands exactly on the target.
    if (angle <= 1e-4f)
    {
        return to;
    }
    // At 90 degrees apart, a limit of 30 gives a third of the way; the cap prevents overshooting.
    const float t = std::min(1.0f, maxDegrees / angle);
    return Slerp(from, to, t);
}

float Angle(glm::quat a, glm::quat b)
{
    // A quaternion and its negative are the same rotation, so the sign is dropped and the result
    // lies in 0 to 180. The cap keeps rounding from pushing acos out of its domain.
    const float dot = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(dot));
}

float Angle(glm::vec3 a, glm::vec3 b)
{
    const float denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denominator < 1e-15f)
    {
        return 0.0f;
    }
    const float cosine = std::clamp(glm::dot(a, b) / denominator, -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up)
{
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 right = glm::cross(f, up);
    if (glm::length(right) < 1e-6f)
    {
        // Looking straight along the up hint: any right axis will do.
        right = glm::cross(f, std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
    }
    right = glm::normalize(right);
    // Recomputed from the other two axes, so the up hint need not be perpendicular to forward.
    const glm::vec3 u = glm::cross(right, f);
    // The third column is the object's +Z axis, which points backwards, hence -f.
    glm::mat3 basis(right, u, -f);
    return glm::normalize(glm::quat_cast(basis));
}

glm::quat FromToRotation(glm::vec3 from, glm::vec3 to)
{
    // A zero vector has no direction, so the answer is no rotation.
    if (glm::length(from) < 1e-6f || glm::length(to) < 1e-6f)
    {
        return glm::quat(1, 0, 0, 0);
    }
    return glm::rotation(glm::normalize(from), glm::normalize(to));
}

glm::quat Slerp(glm::quat a, glm::quat b, float t)
{
    return glm::normalize(glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f)));
}

glm::quat Euler(glm::vec3 degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    // The rightmost factor acts first: roll, then pitch, then yaw. ToEuler relies on this order.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 ToEuler(glm::quat q)
{
    // Inverse of Euler(): yaw about Y, then pitch about X, then roll about Z.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // The matrix is indexed by column, then row; this element holds minus the sine of the pitch.
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw;
    float roll;
    if (std::abs(sinPitch) < 0.9999f)
    {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        // Near 90 degrees of pitch either way, yaw and roll turn about the same axis, so yaw takes
        // the whole turn: (90, 30, 10) comes back as about (90, 20, 0).
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    // Negative angles come back in the upper range: a pitch of -10 reads as 350.
    auto wrap = [](float degrees) { return degrees < 0.0f ? degrees + 360.0f : degrees; };
    return {wrap(glm::degrees(pitch)), wrap(glm::degrees(yaw)), wrap(glm::degrees(roll))};
}

glm::quat AngleAxis(float degrees, glm::vec3 axis)
{
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

glm::vec3 Normalized(glm::vec3 v)
{
    const float length = glm::length(v);
    // A vector too short to have a reliable direction becomes zero instead of being divided by
    // almost nothing.
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

glm::vec3 ProjectOnPlane(glm::vec3 v, glm::vec3 normal)
{
    const float squared = glm::dot(normal, normal);
    if (squared < 1e-12f)
    {
        return v;
    }
    // Dividing by the squared length lets the normal have any length: (3, 4, 0) with normal (0, 2,
    // 0) loses 2 times the normal and gives (3, 0, 0).
    return v - normal * (glm::dot(v, normal) / squared);
}

float MoveTowards(float current, float target, float maxDelta)
{
    // Lands exactly on the target when within reach: from 1 to 5 with a step of 3, the calls give
    // 4 and then 5.
    if (std::abs(target - current) <= maxDelta)
    {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

float Clamp(float value, float low, float high)
{
    return std::clamp(value, low, high);
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

} // namespace math
} // namespace eh
