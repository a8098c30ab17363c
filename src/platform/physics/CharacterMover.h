#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace eh
{

class Collider;

/// Bits of what a move touched.
enum CollisionFlags : int
{
    CollidedNone = 0,
    CollidedSides = 1,
    CollidedAbove = 2,
    CollidedBelow = 4
};

/// What a mover's touch callback (`OnMoverTouch`) receives, once per collider hit during a move.
struct MoverHit
{
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 moveDirection{0.0f};
    float moveLength = 0.0f;
};

/// A capsule that moves by collide-and-slide against non-trigger colliders. Its object's origin is
/// the capsule's centre offset by `center`.
class CharacterMover : public Component
{
public:
    float radius = 0.4f;
    float height = 1.8f; ///< total height
    glm::vec3 center{0.0f};
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f; ///< degrees
    float skinWidth = 0.02f;

    /// Moves by `motion` now, sliding along what it meets; returns CollisionFlags bits. Calls the
    /// touch hook on this object's components for each collider hit. A disabled mover does not move.
    int Move(glm::vec3 motion);
    bool IsGrounded() const { return grounded_; }
    /// Velocity of the last move (displacement over the step time).
    glm::vec3 Velocity() const { return velocity_; }
    int LastFlags() const { return flags_; }

    void OnEnable() override;
    void OnDisable() override;
    ~CharacterMover() override;

    void* worldHandle = nullptr;

private:
    bool grounded_ = false;
    glm::vec3 velocity_{0.0f};
    int flags_ = CollidedNone;
};

} // namespace eh
