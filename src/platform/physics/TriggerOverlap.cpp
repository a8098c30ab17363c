/*
 * Replaces Bullet's handling of capsule-box and sphere-box pairs with a segment-to-box distance
 * test whenever either object is a trigger. QuickTriggerOverlaps registers a create function for
 * each order of those shape types, and keeps the one from the dispatcher's configuration beside
 * it. Bullet then makes a QuickTriggerAlgorithm for a pair, which either reports at most one
 * contact itself or passes the pair on to an algorithm built by the kept function.
 * SegmentBoxDistanceSquared stands apart from Bullet's types and works on plain float arrays in
 * the box's own space.
 */
#include "platform/physics/TriggerOverlap.h"

#include "platform/physics/CapsuleBoxCast.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <algorithm>
#include <array>
#include <cmath>

namespace eh::physics_internal
{
namespace
{

/// A capsule or sphere as Bullet sees it: a segment swept by a radius.
struct Swept
{
    btVector3 a;
    btVector3 b;
    btScalar radius = 0;
};

bool IsRound(int type)
{
    return type == CAPSULE_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
}

Swept SweptOf(const btCollisionObjectWrapper& wrapper)
{
    const btTransform& pose = wrapper.getWorldTransform();
    const btCollisionShape* shape = wrapper.getCollisionShape();
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    {
        const auto* sphere = static_cast<const btSphereShape*>(shape);
        // A sphere is a segment of zero length, so one distance test serves both shapes.
        return {pose.getOrigin(), pose.getOrigin(), sphere->getRadius()};
    }
    const auto* capsule = static_cast<const btCapsuleShape*>(shape);
    btVector3 axis(0, 0, 0);
    // Bullet's half height leaves out the round caps. With radius 0.5 and half height 1 along y,
    // the segment runs from y = 1 to y = -1 and the whole capsule is 3 tall.
    axis[capsule->getUpAxis()] = capsule->getHalfHeight();
    return {pose * axis, pose * -axis, capsule->getRadius()};
}

/// The overlap of a swept shape and a box, with a contact on the box when they overlap.
class QuickTriggerAlgorithm : public btCollisionAlgorithm
{
public:
    QuickTriggerAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                          btCollisionAlgorithmCreateFunc* original, TriggerTest isTrigger)
        : btCollisionAlgorithm(info), original_(original), isTrigger_(isTrigger),
          shared_(info.m_manifold)
    {
    }
    ~QuickTriggerAlgorithm() override
    {
        // Only the manifold this object asked for is released; shared_ came from outside and is
        // left alone.
        if (manifold_)
            m_dispatcher->releaseManifold(manifold_);
        if (fallback_)
        {
            // The algorithm was built in memory from the dispatcher, so its destructor has to run
            // by hand before that memory is given back.
            fallback_->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(fallback_);
        }
    }

    void processCollision(const btCollisionObjectWrapper* first,
                          const btCollisionObjectWrapper* second, const btDispatcherInfo& info,
                          btManifoldResult* result) override
    {
        // Asked on every call rather than once at creation, so a pair follows its objects when
        // their trigger state changes.
        if (!isTrigger_(*first->getCollisionObject()) && !isTrigger_(*second->getCollisionObject()))
        {
            Fallback(first, second)->processCollision(first, second, info, result);
            return;
        }
        // Taken on the first trigger call and then kept, so a pair of two solid objects never
        // holds this extra manifold.
        if (!manifold_)
            manifold_ = m_dispatcher->getNewManifold(first->getCollisionObject(),
                                                     second->getCollisionObject());
        result->setPersistentManifold(manifold_);
        // Drops the contact of the previous call, so the manifold holds a point only if the shapes
        // overlap now.
        manifold_->clearManifold();
        const bool roundFirst = IsRound(first->getCollisionShape()->getShapeType());
        AddOverlap(roundFirst ? *first : *second, roundFirst ? *second : *first, roundFirst,
                   *result);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override
    {
        // A fraction of 1 means no impact before the end of the motion.
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override
    {
        // Both can be present when a pair has been handled both as a trigger and as a solid one.
        if (manifold_)
            manifolds.push_back(manifold_);
        if (fallback_)
            fallback_->getAllContactManifolds(manifolds);
    }

private:
    btCollisionAlgorithm* Fallback(const btCollisionObjectWrapper* first,
                                   const btCollisionObjectWrapper* second)
    {
        // Built on first use and reused afterwards; the two wrappers matter to creation only on
        // that first call.
        if (!fallback_)
        {
            btCollisionAlgorithmConstructionInfo info(m_dispatcher, 0);
            info.m_manifold = shared_;
            fallback_ = original_->CreateCollisionAlgorithm(info, first, second);
        }
        return fallback_;
    }

    /// Bullet's box is its inner box rounded by the margin, so the shapes overlap when the
    /// segment comes nearer the inner box than the two radii together.
    static void AddOverlap(const btCollisionObjectWrapper& round,
                           const btCollisionObjectWrapper& boxWrapper, bool roundFirst,
                           btManifoldResult& result)
    {
        const auto* box = static_cast<const btBoxShape*>(boxWrapper.getCollisionShape());
        const Swept swept = SweptOf(round);
        const BoxContact contact =
            NearestOnBox(swept.a, swept.b, swept.radius, *box, boxWrapper.getWorldTransform());
        // Shapes that merely touch, at distance 0, do not count as overlapping. Below this line
        // the distance is negative, which is how Bullet expects penetration depth.
        if (contact.distance >= 0)
            return;
        const btVector3& normalOnBox = contact.normal;
        const btVector3& pointOnBox = contact.point;
        const btScalar depth = contact.distance;
        if (roundFirst)
        {
            result.addContactPoint(normalOnBox, pointOnBox, depth);
        }
        else
        {
            // The normal runs from the second shape toward the first, the point lies on the
            // second: here the round one.
            const btVector3 pointOnRound = pointOnBox + normalOnBox * depth;
            // With a box normal of (0, 1, 0), a box point at y = 1 and a depth of -0.2, the
            // reported point lies at y = 0.8 and the normal becomes (0, -1, 0).
            result.addContactPoint(-normalOnBox, pointOnRound, depth);
        }
    }

    btCollisionAlgorithmCreateFunc* original_;
    TriggerTest isTrigger_;
    btPersistentManifold* shared_; ///< a compound's manifold for the fallback to fill, or null
    btPersistentManifold* manifold_ = nullptr;
    btCollisionAlgorithm* fallback_ = nullptr;
};

struct QuickTriggerCreate : btCollisionAlgorithmCreateFunc
{
    btCollisionAlgorithmCreateFunc* original = nullptr;
    TriggerTest isTrigger = nullptr;

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper*,
                                                   const btCollisionObjectWrapper*) override
    {
        // The memory must come from the dispatcher, since Bullet hands finished algorithms back to
        // it.
        void* memory =
            info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(QuickTriggerAlgorithm));
        return new (memory) QuickTriggerAlgorithm(info, original, isTrigger);
    }
};

/// The squared distance over [low, high] where the same faces of the box are outside: there
/// it is one quadratic in t.
float PieceMinimum(const float a[3], const float d[3], const float half[3], float low, float high,
                   float& at)
{
    // The middle decides which faces are outside, because at either end of the piece the point can
    // lie exactly on a face plane.
    const float middle = 0.5f * (low + high);
    float linear = 0.0f;
    float square = 0.0f;
    std::array<float, 3> offset{};
    std::array<bool, 3> outside{};
    for (int i = 0; i < 3; ++i)
    {
        const float p = a[i] + d[i] * middle;
        outside[i] = std::abs(p) > half[i];
        // Measured from the face on the point's side, so the gap along this axis at parameter t is
        // offset + d * t.
        offset[i] = a[i] - (p > 0.0f ? half[i] : -half[i]);
        if (outside[i])
        {
            linear += offset[i] * d[i];
            square += d[i] * d[i];
        }
    }
    // The sum of squared gaps is lowest where linear + square * t = 0, held inside the piece. If
    // square is 0 the distance does not change along the piece, so its start is as good as any
    // point.
    at = square > 0.0f ? std::clamp(-linear / square, low, high) : low;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (outside[i])
        {
            const float gap = offset[i] + d[i] * at;
            sum += gap * gap;
        }
    }
    return sum;
}

} // namespace

// Cuts the segment at the box's face planes, takes the minimum of each piece and keeps the
// smallest. For half extents of 1, a = (2, 3, 0) and b = (6, -1, 0), the only inner cut is t =
// 0.5. The first piece has its minimum at t = 0.125 with gaps of 1.5 and 1.5, giving 4.5; the
// second gives 9, so the result is 4.5 with onSegment 0.125.
float SegmentBoxDistanceSquared(const float a[3], const float b[3], const float half[3],
                                float& onSegment)
{
    const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    // Where the segment crosses a face plane the set of outside faces changes.
    std::array<float, 8> cuts{};
    // Eight slots are enough: two faces on each of three axes, plus the two ends.
    size_t count = 0;
    cuts[count++] = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // A segment parallel to these two faces never crosses them, and the division below would
        // be by zero.
        if (d[i] == 0.0f)
            continue;
        for (const float face : {-half[i], half[i]})
        {
            const float t = (face - a[i]) / d[i];
            // Crossings at the ends are left out because 0 and 1 are entered separately. Two equal
            // crossings, as at a box edge, only make a piece of zero length.
            if (t > 0.0f && t < 1.0f)
                cuts[count++] = t;
        }
    }
    cuts[count++] = 1.0f;
    std::sort(cuts.begin(), cuts.begin() + static_cast<long>(count));
    float best = INFINITY;
    onSegment = 0.0f;
    for (size_t i = 0; i + 1 < count; ++i)
    {
        float at = 0.0f;
        const float value = PieceMinimum(a, d, half, cuts[i], cuts[i + 1], at);
        // On a tie the earlier piece wins, so the smallest t among equal minima is kept.
        if (value < best)
        {
            best = value;
            onSegment = at;
        }
    }
    return best;
}

QuickTriggerOverlaps::QuickTriggerOverlaps(btCollisionDispatcher& dispatcher, TriggerTest isTrigger)
{
    // Both orders are listed because the dispatcher looks up its create function by the first and
    // second shape type in turn.
    const std::array<std::pair<int, int>, 4> pairs{{{CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
                                                    {BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE},
                                                    {SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
                                                    {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE}}};
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        auto [first, second] = pairs[i];
        auto function = std::make_unique<QuickTriggerCreate>();
        function->original =
            dispatcher.getCollisionConfiguration()->getCollisionAlgorithmCreateFunc(first, second);
        function->isTrigger = isTrigger;
        // The dispatcher stores a bare pointer; functions_ owns the object and has to outlive the
        // dispatcher's use of it.
        dispatcher.registerCollisionCreateFunc(first, second, function.get());
        functions_[i] = std::move(function);
    }
}

// Defined here because the header only declares btCollisionAlgorithmCreateFunc, and the
// unique_ptrs need the full type to delete it.
QuickTriggerOverlaps::~QuickTriggerOverlaps() = default;

} // namespace eh::physics_internal
