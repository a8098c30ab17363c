#pragma once

#include "platform/physics/Collider.h"

#include <glm/glm.hpp>
#include <vector>

namespace eh
{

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

/// An upright capsule that moves by collide-and-slide against non-trigger colliders. The capsule's
/// centre is its object's origin plus `center` (in the object's space). It is a collider too: ray
/// casts and sphere casts find it on its object's layer, trigger zones report it, and bodies
/// bump into it. A disabled mover neither moves nor blocks.
class CharacterMover : public Collider
{
public:
    using Self = CharacterMover;
    float radius = 0.4f;
    float height = 1.8f; ///< total height
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f; ///< degrees
    float skinWidth = 0.02f;

    ColliderShape Shape() const override { return ColliderShape::Mover; }

    /// Moves by `motion` now, sliding along what it meets, climbing steps up to `stepOffset` and
    /// slopes up to `slopeLimit`; returns CollisionFlags bits. Afterwards calls `OnMoverTouch` on
    /// this object's components once for each collider hit. A disabled mover does not move.
    int Move(glm::vec3 motion);
    bool IsGrounded() const { return grounded_; }
    /// Velocity of the last move (displacement over the step time).
    glm::vec3 Velocity() const { return velocity_; }
    int LastFlags() const { return flags_; }

    static void Describe(TypeBuilder<Self>& t)
    {
        t.Field("center", &Collider::center);
        t.EH_FIELD(radius)
            .EH_FIELD(height)
            .EH_FIELD(stepOffset)
            .EH_FIELD(slopeLimit)
            .EH_FIELD(skinWidth);
    }

private:
    struct Touch
    {
        Ref<Collider> collider;
        MoverHit hit;
    };

    glm::vec3 SlideMove(glm::vec3 centre, glm::vec3 motion, bool walking);
    glm::vec3 Lift(glm::vec3 centre, float rise, float step, float& lifted);
    glm::vec3 StepDown(glm::vec3 centre, float distance);
    void RecordTouch(Collider* collider, glm::vec3 point, glm::vec3 normal);
    void Classify(glm::vec3 normal);
    bool Walkable(glm::vec3 normal) const;
    void DispatchTouches();

    bool grounded_ = false;
    glm::vec3 velocity_{0.0f};
    int flags_ = CollidedNone;
    std::vector<Touch> touches_;
    glm::vec3 moveDirection_{0.0f};
    float moveLength_ = 0.0f;
};

} // namespace eh
