#pragma once

// Engine-internal entry points of the physics world for colliders, bodies and movers. Not for
// game code: the components call these from their hooks.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eh
{
class Collider;
class CharacterMover;
class PhysicsWorld;
class RigidBody;
enum class ForceMode;
} // namespace eh

namespace eh::physics_internal
{

/// Puts an enabled collider (or mover) into the world; a bad shape is logged and left out.
void AddCollider(PhysicsWorld& world, Collider& collider);
/// Takes a collider out of the world. With `reportExits` its ongoing trigger overlaps end now
/// with exit callbacks; without (destruction outside the world) they end silently.
void RemoveCollider(Collider& collider, bool reportExits);
/// Rebuilds a collider's shape from its fields.
void RefreshCollider(Collider& collider);

void AddBody(PhysicsWorld& world, RigidBody& body);
void RemoveBody(RigidBody& body);
void RefreshBody(RigidBody& body);
glm::vec3 BodyVelocity(const RigidBody& body);
void SetBodyVelocity(RigidBody& body, glm::vec3 velocity);
/// `at` is a world position, or nullptr for the centre of mass.
void PushBody(RigidBody& body, glm::vec3 force, const glm::vec3* at, ForceMode mode);

/// The nearest collider that blocks a mover's capsule moving from centre `from` along the unit
/// vector `direction` for `distance`, ignoring what the capsule moves away from.
struct MoverSweepHit
{
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};
bool SweepMover(const CharacterMover& mover, glm::vec3 from, glm::vec3 direction, float distance,
                MoverSweepHit& hit);
/// A capsule (radius, total height, upright, centred at `from`) moving by `motion` against one
/// box (half extents, centre, rotation): the touch as the sweeps find it (`exact`) or as
/// Bullet's general convex cast finds it. Both must agree; false when it is not touched.
struct BoxCastCase
{
    float radius = 0.4f;
    float height = 1.8f;
    glm::vec3 from{0.0f};
    glm::vec3 motion{0.0f};
    glm::vec3 half{0.5f};
    glm::vec3 centre{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
struct BoxCastHit
{
    float fraction = 1.0f;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
};
bool CastCapsuleAtBox(const BoxCastCase& cast, bool exact, BoxCastHit& hit);
/// The shortest push that takes the capsule at centre `centre` out of the colliders it overlaps.
glm::vec3 MoverDepenetration(const CharacterMover& mover, glm::vec3 centre);
/// The world centre of the mover's capsule for its object's current transform.
glm::vec3 MoverCentre(const CharacterMover& mover);
/// Moves the mover's object so that its capsule is centred at `centre`, and the capsule with it.
void PlaceMover(CharacterMover& mover, glm::vec3 centre);

} // namespace eh::physics_internal
