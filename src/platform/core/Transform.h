#pragma once

#include "platform/core/RefTarget.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eh
{

class SceneObject;

/// Position, rotation and scale of a scene object relative to its parent. World values are
/// computed from the parent chain on demand. Y is up, -Z is forward; angles are degrees.
class Transform : public RefTarget
{
public:
    explicit Transform(SceneObject& owner);

    SceneObject& Owner() const { return owner_; }
    Transform* Parent() const;

    glm::vec3 LocalPosition() const { return localPosition_; }
    glm::quat LocalRotation() const { return localRotation_; }
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(glm::vec3 position);
    void SetLocalRotation(glm::quat rotation);
    void SetLocalScale(glm::vec3 scale);
    /// Local Euler angles in degrees (applied Z, then X, then Y, as a yaw-pitch-roll camera
    /// expects).
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;

    /// Local-to-world matrix including scale.
    glm::mat4 LocalToWorld() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const;

    /// Turns so that forward points at `target`, with `worldUp` as the up hint.
    void LookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});
    /// Rotates by `degrees` about `axis`, given in own (local) space or world space.
    void Rotate(glm::vec3 axis, float degrees, bool worldSpace = false);

    /// Grows whenever this transform or one of its ancestors changes, or it moves to another
    /// parent; lets followers and the cached world matrix skip work.
    uint64_t WorldVersion() const { return worldVersion_; }
    /// Marks the transform and everything below it changed; its owner calls it when the parent
    /// changes.
    void Touch();

private:
    void MarkWorldChanged(uint64_t version);
    SceneObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    uint64_t worldVersion_ = 0;
    mutable glm::mat4 world_{1.0f};
    mutable uint64_t matrixVersion_ = 0; ///< the WorldVersion `world_` was computed at
};

/// Math helpers on rotations, in degrees.
namespace math
{
/// The rotation turning `from` toward `to` by at most `maxDegrees`.
glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees);
/// The angle between two rotations in degrees.
float Angle(glm::quat a, glm::quat b);
/// The unsigned angle between two vectors in degrees (0 when either is zero).
float Angle(glm::vec3 a, glm::vec3 b);
/// A rotation whose forward (-Z) is `forward` and whose up is as close to `up` as possible.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
/// The rotation taking direction `from` onto direction `to`.
glm::quat FromToRotation(glm::vec3 from, glm::vec3 to);
glm::quat Slerp(glm::quat a, glm::quat b, float t);
glm::quat Euler(glm::vec3 degrees);
glm::vec3 ToEuler(glm::quat rotation);
glm::quat AngleAxis(float degrees, glm::vec3 axis);
/// `v` scaled to unit length; a vector of length 1e-5 or less becomes zero.
glm::vec3 Normalized(glm::vec3 v);
glm::vec3 ProjectOnPlane(glm::vec3 v, glm::vec3 normal);
float MoveTowards(float current, float target, float maxDelta);
float Clamp(float value, float low, float high);
float Lerp(float a, float b, float t);
} // namespace math

} // namespace eh
