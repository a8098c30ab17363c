/*
 * Finds how far along a straight motion an upright capsule first touches a box. NearestOnBox
 * measures the gap and its direction, and the advancing CastCapsuleAtBox repeatedly moves the
 * capsule by a distance that cannot overshoot until the gap closes or the cast misses. The
 * overload taking a BoxCastCase builds the Bullet shapes and tries that path when `exact` is set.
 * It turns to Bullet's general convex query when the answer is Unsure or `exact` is off.
 */
#include "platform/physics/CapsuleBoxCast.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/TriggerOverlap.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace eh::physics_internal
{
namespace
{
// Bullet's continuous convex collision: close enough, and how many advances before giving up.
constexpr btScalar kTouchDistance = 0.001f;
constexpr int kMaxAdvances = 64;
// Nearer than this to the inner box Bullet's solver turns to its penetration search, whose
// answers the exact distance would not repeat.
constexpr btScalar kDeepInside = 0.01f;
} // namespace

// Measures in the box's own space and does not scale the distances back, so `pose` must be a pure
// rotation and translation.
BoxContact NearestOnBox(const btVector3& a, const btVector3& b, btScalar radius,
                        const btBoxShape& box, const btTransform& pose)
{
    // Bullet counts the margin inside the half extents: a half extent of 0.5 with a margin of 0.04
    // leaves an inner box of 0.46, and the margin is added back below.
    const btVector3 inner = box.getHalfExtentsWithoutMargin();
    const btVector3 localA = pose.invXform(a);
    const btVector3 localB = pose.invXform(b);
    const float from[3] = {float(localA.x()), float(localA.y()), float(localA.z())};
    const float to[3] = {float(localB.x()), float(localB.y()), float(localB.z())};
    const float half[3] = {float(inner.x()), float(inner.y()), float(inner.z())};
    float t = 0.0f;
    BoxContact contact;
    contact.innerDistance = std::sqrt(SegmentBoxDistanceSquared(from, to, half, t));
    // With an inner distance of 0.60, a radius of 0.40 and a margin of 0.04 the gap is 0.16.
    contact.distance = contact.innerDistance - (radius + box.getMargin());
    const btVector3 nearest = localA.lerp(localB, t);
    const btVector3 onBox(std::clamp(nearest.x(), -inner.x(), inner.x()),
                          std::clamp(nearest.y(), -inner.y(), inner.y()),
                          std::clamp(nearest.z(), -inner.z(), inner.z()));
    btVector3 outward = nearest - onBox;
    // A segment point on or in the inner box gives no direction to normalise, so up stands in; the
    // advancement returns Unsure at such distances before it uses the normal.
    outward = outward.fuzzyZero() ? btVector3(0, 1, 0) : outward.normalized();
    contact.normal = pose.getBasis() * outward;
    contact.point = pose * (onBox + outward * box.getMargin());
    return contact;
}

// Writes `hit` only when it returns Hit.
CastOutcome CastCapsuleAtBox(const btCapsuleShape& capsule, const btVector3& from,
                             const btVector3& motion, const btBoxShape& box,
                             const btTransform& pose, CastHit& hit)
{
    // The segment below is laid along y, so a capsule along another axis is left to the general
    // solver.
    if (capsule.getUpAxis() != 1)
    {
        return CastOutcome::Unsure;
    }
    const btVector3 axis(0, capsule.getHalfHeight(), 0);
    const btScalar radius = capsule.getRadius();
    BoxContact contact = NearestOnBox(from + axis, from - axis, radius, box, pose);
    if (contact.innerDistance < kDeepInside)
    {
        return CastOutcome::Unsure;
    }
    btScalar fraction = 0;
    btScalar lastFraction = 0;
    int advances = 0;
    // Bullet's relative velocity is the box's minus the capsule's: approaching is positive.
    const btVector3 closing = -motion;
    // Without this test a capsule already touching the box but moving away, or not moving at all,
    // would skip the loop and count as a hit at fraction 0.
    if (closing.dot(contact.normal) <= SIMD_EPSILON)
    {
        return CastOutcome::Miss;
    }
    while (contact.distance > kTouchDistance)
    {
        const btScalar approach = closing.dot(contact.normal);
        if (approach <= SIMD_EPSILON)
        {
            return CastOutcome::Miss;
        }
        // `approach` is the gap closed over the whole motion: a gap of 0.5 and a motion of 2
        // straight at the face advance the fraction by 0.25.
        fraction += contact.distance / approach;
        // Past 1 the touch lies beyond the motion's end; a fraction that no longer grows would
        // loop without progress.
        if (fraction > btScalar(1) || fraction < btScalar(0) || fraction <= lastFraction)
        {
            return CastOutcome::Miss;
        }
        lastFraction = fraction;
        const btVector3 centre = from + motion * fraction;
        contact = NearestOnBox(centre + axis, centre - axis, radius, box, pose);
        if (contact.innerDistance < kDeepInside)
        {
            return CastOutcome::Unsure;
        }
        if (++advances > kMaxAdvances)
        {
            return CastOutcome::Miss;
        }
    }
    hit.fraction = fraction;
    hit.normal = contact.normal.normalized();
    hit.point = contact.point;
    return CastOutcome::Hit;
}

bool CastCapsuleAtBox(const BoxCastCase& cast, bool exact, BoxCastHit& hit)
{
    // The height includes both caps, so 1.8 with a radius of 0.4 gives a segment of 1.0; a height
    // under two radii becomes a sphere.
    const btCapsuleShape capsule(cast.radius, std::max(cast.height - 2.0f * cast.radius, 0.0f));
    const btBoxShape box(btVector3(cast.half.x, cast.half.y, cast.half.z));
    const btVector3 from(cast.from.x, cast.from.y, cast.from.z);
    const btVector3 to = from + btVector3(cast.motion.x, cast.motion.y, cast.motion.z);
    btCollisionObject object;
    object.setCollisionShape(const_cast<btBoxShape*>(&box));
    object.setWorldTransform(btTransform(
        btQuaternion(cast.rotation.x, cast.rotation.y, cast.rotation.z, cast.rotation.w),
        btVector3(cast.centre.x, cast.centre.y, cast.centre.z)));
    CastHit found;
    CastOutcome outcome = CastOutcome::Unsure;
    if (exact)
    {
        outcome =
            CastCapsuleAtBox(capsule, from, to - from, box, object.getWorldTransform(), found);
    }
    // Reached with `exact` off as well, since the outcome starts as Unsure.
    if (outcome == CastOutcome::Unsure)
    {
        btCollisionWorld::ClosestConvexResultCallback callback(from, to);
        btCollisionWorld::objectQuerySingle(&capsule,
                                            btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), &object,
                                            &box, object.getWorldTransform(), callback, 0.0f);
        outcome = callback.hasHit() ? CastOutcome::Hit : CastOutcome::Miss;
        found = {callback.m_closestHitFraction, callback.m_hitNormalWorld,
                 callback.m_hitPointWorld};
    }
    if (outcome == CastOutcome::Miss)
    {
        return false;
    }
    hit.fraction = found.fraction;
    hit.normal = {found.normal.x(), found.normal.y(), found.normal.z()};
    hit.point = {found.point.x(), found.point.y(), found.point.z()};
    return true;
}

} // namespace eh::physics_internal
