#pragma once

// Trigger zones need to know only whether two shapes overlap, never the contact points a solver
// wants. For the pairs the game makes all the time (the player's capsule in a box zone) the
// exact answer is a distance from a segment to a box, far cheaper than Bullet's general convex
// test with its penetration search.

#include <array>
#include <memory>

class btCollisionDispatcher;
class btCollisionObject;
struct btCollisionAlgorithmCreateFunc;

namespace eh::physics_internal
{

/// Tells whether a Bullet object is a trigger zone.
using TriggerTest = bool (*)(const btCollisionObject& object);

/// While it lives, `dispatcher` answers capsule-box and sphere-box pairs that involve a trigger
/// with the exact overlap test; every other pair keeps the algorithm the dispatcher had. Make it
/// before any pair exists and keep it until the world holding the pairs is gone.
class QuickTriggerOverlaps
{
public:
    QuickTriggerOverlaps(btCollisionDispatcher& dispatcher, TriggerTest isTrigger);
    ~QuickTriggerOverlaps();
    QuickTriggerOverlaps(const QuickTriggerOverlaps&) = delete;
    QuickTriggerOverlaps& operator=(const QuickTriggerOverlaps&) = delete;

private:
    std::array<std::unique_ptr<btCollisionAlgorithmCreateFunc>, 4> functions_;
};

/// Squared distance from the segment `a`-`b` to the box of half extents `half` centred on the
/// origin along the axes; `onSegment` gets the segment's parameter (0 to 1) of the nearest point.
float SegmentBoxDistanceSquared(const float a[3], const float b[3], const float half[3],
                                float& onSegment);

} // namespace eh::physics_internal
