#pragma once

// A character mover's capsule meets boxes (walls, floors, furniture) far more often than
// anything else. Bullet finds the moment of touch by conservative advancement, asking its
// general GJK solver for the distance at every advance; the distance from the capsule's segment
// to a box has an exact closed form, so the same advancement with that distance reaches the
// same answer for a fraction of the work.

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

class btBoxShape;
class btCapsuleShape;

namespace eh::physics_internal
{

/// The nearest points of a round shape (the segment `a`-`b` swept by `radius`) and a box as
/// Bullet rounds it (its inner box swept by its margin).
struct BoxContact
{
    btScalar innerDistance = 0; ///< from the segment to the inner box
    btScalar distance = 0;      ///< between the rounded shapes; negative where they overlap
    btVector3 normal{0, 1, 0};  ///< on the box, toward the round shape
    btVector3 point{0, 0, 0};   ///< on the box's rounded surface
};
BoxContact NearestOnBox(const btVector3& a, const btVector3& b, btScalar radius,
                        const btBoxShape& box, const btTransform& pose);

/// How a capsule moving without turning meets a box.
enum class CastOutcome
{
    Miss,
    Hit,
    Unsure, ///< the segment reaches into the inner box: only a penetration search can tell
};
struct CastHit
{
    btScalar fraction = 1; ///< of the motion, at the touch
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
};

/// Conservative advancement as Bullet's continuous convex collision does it (the same steps,
/// tolerance and give-ups), for an upright capsule centred at `from` moving by `motion`.
CastOutcome CastCapsuleAtBox(const btCapsuleShape& capsule, const btVector3& from,
                             const btVector3& motion, const btBoxShape& box,
                             const btTransform& pose, CastHit& hit);

} // namespace eh::physics_internal
