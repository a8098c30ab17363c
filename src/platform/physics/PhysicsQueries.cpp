/*
 * Finds the nearest hit along rays and swept spheres, and gives a character mover its blocking
 * sweeps, separating pushes and placement, all on Bullet's collision world. Rays walk the two
 * broadphase trees directly and shorten one running best distance; sphere sweeps go through
 * Bullet's own sweep; mover sweeps walk the trees with a single box around the motion. Candidates
 * are filtered by trigger and layer before their geometry is tested, and the winning collision
 * object and child index are then resolved to a collider entry. Ray walks and mover sweeps borrow
 * the same node stack from the world's implementation, so one must finish before another starts.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include "platform/Engine.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleBoxCast.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerOverlap.h"
#include "platform/scene/SceneManager.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace eh
{
using namespace physics_internal;

namespace
{

/// Bullet's ray test of one shape; a shape containing the origin is not hit.
struct RayCallback : btCollisionWorld::RayResultCallback
{
    btVector3 normal;
    int child = -1;

    // Bullet keeps whatever fraction is returned as the new limit, so returning the old closest
    // fraction discards a hit without narrowing the search.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool inWorld) override
    {
        if (result.m_hitFraction <= 0.0f)
        {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        // Bullet reports some normals in the object's frame; these are rotated so that `normal` is
        // in world space either way.
        normal = inWorld
                     ? result.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // For a compound shape Bullet puts the child's index in m_triangleIndex. Without shape
        // info the hit belongs to the whole shape, marked by -1.
        child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
};

/// Walks the broadphase trees along a ray keeping the nearest non-trigger hit on the mask; nothing
/// beyond the best hit so far is visited or tested, boxes are tested exactly in their own frame,
/// other shapes by Bullet. (Bullet's own ray test walks and tests everything along the ray's whole
/// length however near the first hit.)
struct RayQuery
{
    btVector3 from;
    btVector3 direction;
    btVector3 inverse;
    unsigned int signs[3];
    float best; ///< distance to the nearest hit so far; the length while there is none
    uint32_t mask;
    const btCollisionObject* hitObject = nullptr;
    btVector3 normal{0, 0, 0};
    int child = -1;

    RayQuery(btVector3 origin, btVector3 unit, float length, uint32_t layerMask)
        : from(origin), direction(unit), best(length), mask(layerMask)
    {
        for (int i = 0; i < 3; ++i)
        {
            // A ray parallel to an axis gets a huge finite inverse instead of a division by zero.
            // For the unit direction (0, 0, -1) the third inverse is -1 and the signs are 0, 0, 1,
            // which tell the slab test which bound the ray meets first on each axis.
            inverse[i] = unit[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / unit[i];
            signs[i] = inverse[i] < 0.0f;
        }
    }

    // The slab test covers distances from 0 to `best`. Since `direction` has unit length, `enter`
    // is a distance too, and each accepted hit makes later calls stricter.
    bool Crosses(const btVector3& min, const btVector3& max, btScalar& enter) const
    {
        const btVector3 bounds[2] = {min, max};
        return btRayAabb2(from, inverse, signs, bounds, enter, 0.0f, best);
    }

    /// Visits the nodes of `tree` that the ray crosses before its best hit, the nearer child of
    /// each node first, so that a near hit prunes the rest early.
    void Walk(const btDbvt& tree, std::vector<const btDbvtNode*>& stack)
    {
        stack.clear();
        if (tree.m_root)
        {
            stack.push_back(tree.m_root);
        }
        while (!stack.empty())
        {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            btScalar enter = 0.0f;
            // The test runs when a node is popped, not when it is pushed: `best` may have shrunk
            // in between, and then the whole subtree is dropped here.
            if (!Crosses(node->volume.Mins(), node->volume.Maxs(), enter))
            {
                continue;
            }
            if (node->isleaf())
            {
                Process(*static_cast<const btBroadphaseProxy*>(node->data));
                continue;
            }
            const btDbvtNode* nearer = node->childs[0];
            const btDbvtNode* farther = node->childs[1];
            // Compares the children's centres along the ray. With direction (1, 0, 0) and centres
            // at x = 8 and x = 2, the difference is 2 - 8 = -6, so the two are swapped and the
            // child at 2 becomes the nearer. The order affects only the amount of work, as both
            // children are still pushed.
            if (direction.dot(farther->volume.Center() - nearer->volume.Center()) < 0.0f)
            {
                std::swap(nearer, farther);
            }
            stack.push_back(farther);
            // Pushed last so that it is popped first.
            stack.push_back(nearer);
        }
    }

    // Runs the cheap rejections before any exact test. The proxy's own bounds are checked again
    // because Bullet may enlarge the leaf volumes in its trees, so crossing a leaf does not prove
    // that the ray crosses the object's bounds.
    void Process(const btBroadphaseProxy& proxy)
    {
        if (IsTriggerProxy(&proxy))
        {
            return;
        }
        btScalar enter = 0.0f;
        if (!Crosses(proxy.m_aabbMin, proxy.m_aabbMax, enter))
        {
            return;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
        const Participant* participant = ParticipantOf(object);
        if (!participant || !InMask(mask, participant->object->layer))
        {
            return;
        }
        const btCollisionShape& shape = *object->getCollisionShape();
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
            TestBox(*object, static_cast<const btBoxShape&>(shape));
        else
            TestShape(*object);
    }

    // Moves the segment into the box's frame, where the box is axis-aligned and centred on the
    // origin. The segment ends at `best`, so a hit found here cannot be farther than the one
    // already held.
    void TestBox(const btCollisionObject& object, const btBoxShape& box)
    {
        const btTransform& pose = object.getWorldTransform();
        const btTransform toLocal = pose.inverse();
        const btVector3 half = box.getHalfExtentsWithMargin();
        // Both input and output: 1 allows the whole segment, and after a hit it holds the entry
        // fraction. It stays 0 when the ray starts inside the box, which the test below rejects.
        btScalar fraction = 1.0f;
        btVector3 localNormal;
        if (btRayAabb(toLocal * from, toLocal * (from + direction * best), -half, half, fraction,
                      localNormal) &&
            fraction > 0.0f)
        {
            // btRayAabb's normal points into the box.
            Accept(object, fraction, pose.getBasis() * -localNormal, -1);
        }
    }

    void TestShape(const btCollisionObject& object)
    {
        RayCallback narrow;
        // Mesh triangles facing away from the ray are not hit.
        narrow.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        const btTransform start(btQuaternion::getIdentity(), from);
        // Ending the segment at the best hit so far lets Bullet discard farther geometry, and
        // makes the returned fraction relative to `best`, as Accept expects.
        const btTransform end(btQuaternion::getIdentity(), from + direction * best);
        btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(&object),
                                        object.getCollisionShape(), object.getWorldTransform(),
                                        narrow);
        if (narrow.hasHit())
        {
            Accept(object, narrow.m_closestHitFraction, narrow.normal, narrow.child);
        }
    }

    // `fraction` must be relative to the current `best`, not to the original length. With best =
    // 10, a hit at 0.4 sets it to 4; the next candidate is tested over 4 units, and a hit at 0.5
    // sets it to 2. No comparison is needed because the tested segment already ends at `best`.
    void Accept(const btCollisionObject& object, float fraction, btVector3 hitNormal, int part)
    {
        best *= fraction;
        hitObject = &object;
        normal = hitNormal;
        child = part;
    }
};

/// Shape sweeps: nearest non-trigger hit, filtered by mask or by a mover's layer and object.
struct SweepCallback : btCollisionWorld::ConvexResultCallback
{
    uint32_t mask = kAllLayers;
    const LayerMatrix* layers = nullptr; ///< set for a mover: what its layer collides with
    const SceneObject* self = nullptr;
    int selfLayer = 0;
    // On, a shape touched at the very start is passed over, as in SphereCast. SweepMover turns it
    // off so that a touch at fraction 0 still blocks the mover.
    bool skipStartOverlap = true;
    const btCollisionObject* hitObject = nullptr;
    btVector3 point;
    btVector3 normal;
    int child = -1;

    // Decides before any geometry is tested. With `layers` set, the layer matrix rules and `mask`
    // is not read; otherwise only the mask counts.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (IsTriggerProxy(proxy))
        {
            return false;
        }
        const Participant* p =
            ParticipantOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!p || p->object == self)
        {
            return false;
        }
        return layers ? layers->Collide(selfLayer, p->object->layer)
                      : InMask(mask, p->object->layer);
    }
    // Does not compare fractions itself, so a caller must pass only hits that should replace the
    // current one. SweepObject makes that check before calling it directly.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool inWorld) override
    {
        if (skipStartOverlap && result.m_hitFraction <= 0.0f)
        {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        hitObject = result.m_hitCollisionObject;
        point = result.m_hitPointLocal;
        normal = inWorld ? result.m_hitNormalLocal
                         : hitObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
};

/// Overlaps of a mover's capsule, summed into the push that separates it.
struct DepenetrationCallback : btCollisionWorld::ContactResultCallback
{
    const btCollisionObject* self = nullptr;
    const LayerMatrix* layers = nullptr;
    const SceneObject* selfObject = nullptr;
    btVector3 push{0, 0, 0};
    bool any = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (IsTriggerProxy(proxy))
        {
            return false;
        }
        const Participant* p =
            ParticipantOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return p && p->object != selfObject && layers->Collide(selfObject->layer, p->object->layer);
    }
    // Called for each contact point, so a single collider may report several. Each point adds only
    // the part of its depth that the push so far does not cover.
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int,
                             int, const btCollisionObjectWrapper*, int, int) override
    {
        // Bullet's contact distance is negative while shapes overlap, so the depth is positive.
        // Overlaps no deeper than kPenetrationSlop add no push, which lets a resting contact stay
        // put.
        const float depth = -point.getDistance();
        if (depth <= kPenetrationSlop)
        {
            return 0;
        }
        // Bullet's normal points from the second object towards the first. It is flipped when the
        // capsule is the second, so `out` leads out of the obstacle in both cases.
        const btVector3 out =
            first->getCollisionObject() == self ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        // Two floor contacts, each 0.05 deep with an upward normal, push by 0.05 once: for the
        // second, 0.05 - 0.05 leaves nothing. A wall contact 0.03 deep at a right angle to the
        // floor still adds its full 0.03. Plain summing would push further with every extra
        // contact point.
        const float missing = depth - push.dot(out);
        if (missing > 0.0f)
        {
            push += out * missing;
            any = true;
        }
        return 0;
    }
};

} // namespace

namespace
{
// Normalises `direction` and caps `length` in place, so callers must use the changed values.
// Length is in world units whatever the size of the direction: (0, 0, 2) with length 5 becomes (0,
// 0, 1) with length 5.
bool QueryValid(glm::vec3 origin, glm::vec3& direction, float& length)
{
    const float size = glm::length(direction);
    // Written as negated comparisons so that a NaN size or length fails as well; `size <= 1.0e-6f`
    // would let NaN through.
    if (!(size > 1.0e-6f) || !(length > 0.0f) || glm::any(glm::isnan(origin)))
    {
        return false;
    }
    direction /= size;
    length = std::min(length, kMaxQueryLength);
    return true;
}

void FillHit(RaycastHit& hit, ColliderEntry& entry, glm::vec3 point, glm::vec3 normal,
             float distance)
{
    hit.collider = entry.collider;
    hit.object = entry.object;
    hit.point = point;
    hit.normal = math::Normalized(normal);
    hit.distance = distance;
}
} // namespace

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float length, uint32_t layerMask,
                           RaycastHit& hit) const
{
    if (!QueryValid(origin, direction, length))
    {
        return false;
    }
    RayQuery query(ToBt(origin), ToBt(direction), length, layerMask);
    // Both walks share `query`, so a hit in the first tree shortens the search of the second, and
    // the nearer of the two remains at the end.
    query.Walk(impl_->broadphase.m_sets[1], impl_->rayStack); // what stays put
    query.Walk(impl_->broadphase.m_sets[0], impl_->rayStack); // what moved lately
    if (!query.hitObject)
    {
        return false;
    }
    // Without a matching entry there is no collider to report, so the query counts as a miss.
    ColliderEntry* entry = Resolve(ParticipantOf(query.hitObject), query.child);
    if (!entry)
    {
        return false;
    }
    FillHit(hit, *entry, origin + direction * query.best, ToGlm(query.normal), query.best);
    return true;
}

// Bullet sweeps the sphere's centre from start to end. Shapes it already touches at the start are
// ignored, because the callback keeps its default for start overlaps.
bool PhysicsWorld::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float length,
                              uint32_t layerMask, RaycastHit& hit) const
{
    if (!QueryValid(origin, direction, length) || !(radius > 0.0f))
    {
        return false;
    }
    const btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + direction * length));
    SweepCallback callback;
    callback.mask = layerMask;
    impl_->world.convexSweepTest(&sphere, from, to, callback);
    if (!callback.hasHit())
    {
        return false;
    }
    ColliderEntry* entry = Resolve(ParticipantOf(callback.hitObject), callback.child);
    if (!entry)
    {
        return false;
    }
    // The distance is how far the centre travels before the touch, not how far away the touched
    // point is: a fraction of 0.25 over a length of 20 gives 5.
    FillHit(hit, *entry, ToGlm(callback.point), ToGlm(callback.normal),
            callback.m_closestHitFraction * length);
    return true;
}

namespace physics_internal
{

namespace
{
/// A capsule meeting a box takes the exact distance; every other pair, and a capsule already
/// deep in a box, Bullet's general cast.
void SweepObject(const btConvexShape* shape, const btTransform& start, const btTransform& end,
                 btCollisionObject& object, SweepCallback& callback)
{
    const btCollisionShape* other = object.getCollisionShape();
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE &&
        other->getShapeType() == BOX_SHAPE_PROXYTYPE)
    {
        CastHit hit;
        const CastOutcome outcome = CastCapsuleAtBox(
            *static_cast<const btCapsuleShape*>(shape), start.getOrigin(),
            end.getOrigin() - start.getOrigin(), *static_cast<const btBoxShape*>(other),
            object.getWorldTransform(), hit);
        // A miss is final; Bullet's cast runs only when the outcome is neither a miss nor a hit.
        if (outcome == CastOutcome::Miss)
            return;
        if (outcome == CastOutcome::Hit)
        {
            // The strict comparison leaves an equal earlier hit in place, so the first object
            // visited wins a tie.
            if (hit.fraction < callback.m_closestHitFraction)
            {
                // No shape info is passed, so the callback records child -1, and the normal is
                // handed over as already being in world space.
                btCollisionWorld::LocalConvexResult result(&object, nullptr, hit.normal, hit.point,
                                                           hit.fraction);
                callback.addSingleResult(result, true);
            }
            return;
        }
    }
    btCollisionWorld::objectQuerySingle(shape, start, end, &object, other,
                                        object.getWorldTransform(), callback, 0.0f);
}

/// Bullet's sweep walks the broadphase along a ray with a slab test at every node. A mover's
/// steps are a few centimetres, so the box around the whole motion is as tight and cheaper to
/// test; the walk visits the leaves in the order Bullet's does, so the same hit wins a tie.
void Sweep(PhysicsWorld::Impl& w, const btConvexShape* shape, const btTransform& start,
           const btTransform& end, SweepCallback& callback)
{
    btVector3 lowStart, highStart, lowEnd, highEnd;
    shape->getAabb(start, lowStart, highStart);
    shape->getAabb(end, lowEnd, highEnd);
    // The start box grows to include the end box, giving one volume that covers the capsule over
    // the whole straight motion.
    lowStart.setMin(lowEnd);
    highStart.setMax(highEnd);
    const btDbvtVolume volume = btDbvtVolume::FromMM(lowStart, highStart);
    std::vector<const btDbvtNode*>& stack = w.rayStack;
    for (const btDbvt& tree :
         {std::cref(w.broadphase.m_sets[0]), std::cref(w.broadphase.m_sets[1])})
    {
        stack.clear();
        if (tree.m_root)
            stack.push_back(tree.m_root);
        // Nothing can come before fraction 0, so a touch at the start ends the walk, and the
        // second tree is then not searched either.
        while (!stack.empty() && callback.m_closestHitFraction > 0.0f)
        {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (!Intersect(node->volume, volume))
                continue;
            if (node->isinternal())
            {
                // The last child pushed is visited first. Changing this order, or that of the two
                // trees, can change which of two equally near hits is kept.
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            const auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (callback.needsCollision(object->getBroadphaseHandle()))
            {
                SweepObject(shape, start, end, *object, callback);
            }
        }
    }
}
} // namespace

// Returns false for a mover that has no world handle and for a distance that is zero, negative or
// NaN. `direction` must already have unit length: it is not normalised here, and `hit.distance` is
// the fraction times `distance`.
bool SweepMover(const CharacterMover& mover, glm::vec3 from, glm::vec3 direction, float distance,
                MoverSweepHit& hit)
{
    auto* entry = static_cast<ColliderEntry*>(mover.worldHandle);
    if (!entry || !(distance > 0.0f))
    {
        return false;
    }
    PhysicsWorld::Impl& w = Engine::Get().Physics().GetImpl();
    SweepCallback callback;
    callback.layers = &w.layers;
    callback.self = entry->object;
    callback.selfLayer = entry->object->layer;
    callback.skipStartOverlap = false;
    const btTransform start(btQuaternion::getIdentity(), ToBt(from));
    const btTransform end(btQuaternion::getIdentity(), ToBt(from + direction * distance));
    // The cast relies on the mover's entry holding a convex shape.
    Sweep(w, static_cast<const btConvexShape*>(entry->shape.get()), start, end, callback);
    if (!callback.hasHit())
    {
        return false;
    }
    ColliderEntry* other = Resolve(ParticipantOf(callback.hitObject), callback.child);
    // A hit that resolves to no entry still blocks the mover: the function returns true with a
    // null collider, so callers must check the pointer.
    hit.collider = other ? other->collider : nullptr;
    hit.point = ToGlm(callback.point);
    hit.normal = math::Normalized(ToGlm(callback.normal));
    hit.distance = callback.m_closestHitFraction * distance;
    return true;
}

// Repeats the overlap test from the moved position, because leaving one collider can push the
// capsule into another. It stops at the first pass without a push, or after kDepenetrationPasses,
// so some overlap may remain. The result is the total shift from `centre`, zero when the mover is
// not in the world.
glm::vec3 MoverDepenetration(const CharacterMover& mover, glm::vec3 centre)
{
    auto* entry = static_cast<ColliderEntry*>(mover.worldHandle);
    if (!entry)
    {
        return glm::vec3(0.0f);
    }
    PhysicsWorld::Impl& w = Engine::Get().Physics().GetImpl();
    btCollisionObject& capsule = *entry->own;
    btVector3 position = ToBt(centre);
    for (int pass = 0; pass < kDepenetrationPasses; ++pass)
    {
        // Moves the mover's real collision object, not a copy, and does not put it back. The
        // mover's Transform is untouched; PlaceMover brings object and capsule together again.
        // Bullet's contact test takes its bounds from this transform, so the broadphase box needs
        // no update between passes.
        capsule.setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        DepenetrationCallback callback;
        callback.self = &capsule;
        callback.selfObject = entry->object;
        callback.layers = &w.layers;
        w.world.contactTest(&capsule, callback);
        if (!callback.any)
        {
            break;
        }
        position += callback.push;
    }
    return ToGlm(position) - centre;
}

// Uses the scale stored in the entry while the mover is in the world, otherwise the transform's
// current one. With position (1, 0, 0), no rotation, centre offset (0, 0.9, 0) and scale 2, the
// result is (1, 1.8, 0).
glm::vec3 MoverCentre(const CharacterMover& mover)
{
    const Transform& transform = mover.GetTransform();
    auto* entry = static_cast<const ColliderEntry*>(mover.worldHandle);
    const glm::vec3 scale = entry ? entry->scale : transform.LossyScale();
    return transform.Position() + transform.Rotation() * (mover.center * scale);
}

// The inverse of MoverCentre: it subtracts the same rotated and scaled offset, so the two must
// change together. A mover outside the world only has its transform moved.
void PlaceMover(CharacterMover& mover, glm::vec3 centre)
{
    Transform& transform = mover.GetTransform();
    auto* entry = static_cast<ColliderEntry*>(mover.worldHandle);
    const glm::vec3 scale = entry ? entry->scale : transform.LossyScale();
    transform.SetPosition(centre - transform.Rotation() * (mover.center * scale));
    if (!entry)
    {
        return;
    }
    PhysicsWorld::Impl& w = Engine::Get().Physics().GetImpl();
    // The identity rotation keeps the capsule upright however the object is turned; rotation
    // affects only the centre offset.
    entry->own->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    // Must follow the new transform, since the broadphase would otherwise keep the old bounds and
    // tree walks could miss the capsule.
    w.world.updateSingleAabb(entry->own.get());
    // Read after SetPosition so that the stored version includes this move, which the capsule has
    // already followed.
    w.followers[entry->follower].version = transform.WorldVersion();
}

} // namespace physics_internal

} // namespace eh
