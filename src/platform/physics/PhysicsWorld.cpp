#include "platform/physics/PhysicsWorld.h"

#include "platform/Engine.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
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
namespace
{

constexpr int kLayerCount = 32;
// Bullet keeps resting contacts a hair apart; nearer than this counts as touching.
constexpr float kTouchDistance = 0.01f;
// Longer queries are as good as endless and keep Bullet's arithmetic finite.
constexpr float kMaxQueryLength = 1.0e5f;
constexpr float kMinExtent = 1.0e-3f;
constexpr float kPenetrationSlop = 1.0e-4f;
constexpr int kDepenetrationPasses = 4;
// Our pair filter replaces Bullet's group/mask test, so a proxy's mask carries our own flags:
// queries skip triggers without touching the collider behind the proxy.
constexpr int kTriggerProxyFlag = 1;

bool IsTriggerProxy(const btBroadphaseProxy* proxy)
{
    return (proxy->m_collisionFilterMask & kTriggerProxyFlag) != 0;
}

btVector3 ToBt(glm::vec3 v)
{
    return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(glm::quat q)
{
    return {q.x, q.y, q.z, q.w};
}
glm::quat ToGlm(const btQuaternion& q)
{
    return {q.w(), q.x(), q.y(), q.z()};
}
float MaxOf(glm::vec3 v)
{
    return std::max(v.x, std::max(v.y, v.z));
}

struct BodyEntry;

enum class Kind
{
    Collider,
    Body
};

/// What the user pointer of every Bullet object points at.
struct Participant
{
    Kind kind = Kind::Collider;
    SceneObject* object = nullptr;
    const BodyEntry* group = nullptr; ///< the body this belongs to or rides on
    int layer = 0;                    ///< the object's layer when its pairs were last filtered
    bool trigger = false;
    bool moving = false;  ///< movers, bodies and what rides on bodies
    bool dynamic = false; ///< simulated by Bullet
};

struct ColliderEntry : Participant
{
    uint32_t id = 0;
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    ColliderShape shapeKind = ColliderShape::Box;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> own; ///< null while part of a body's compound shape
    BodyEntry* body = nullptr;              ///< compound owner, or the body a trigger rides on
    glm::vec3 scale{1.0f};
    size_t slot = 0;
    size_t follower = 0; ///< index in Impl::followers while it has its own object

    bool IsMover() const { return shapeKind == ColliderShape::Mover; }
};

struct BodyEntry : Participant
{
    RigidBody* component = nullptr;
    Transform* transform = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderEntry*> children;
    uint64_t version = 0;
    glm::vec3 velocityBefore{0.0f};
    size_t slot = 0;
};

Participant* ParticipantOf(const btCollisionObject* object)
{
    return static_cast<Participant*>(object->getUserPointer());
}

/// The collider behind a Bullet object; `child` is the compound child index for a body.
ColliderEntry* Resolve(Participant* participant, int child)
{
    if (!participant)
    {
        return nullptr;
    }
    if (participant->kind == Kind::Collider)
    {
        return static_cast<ColliderEntry*>(participant);
    }
    auto& children = static_cast<BodyEntry*>(participant)->children;
    if (child >= 0 && child < static_cast<int>(children.size()))
    {
        return children[static_cast<size_t>(child)];
    }
    return children.size() == 1 ? children.front() : nullptr;
}

uint64_t PairKey(uint32_t a, uint32_t b)
{
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

struct LayerMatrix
{
    std::array<uint32_t, kLayerCount> rows;
    LayerMatrix() { rows.fill(0xFFFFFFFFu); }
    bool Collide(int a, int b) const
    {
        if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
        {
            return true;
        }
        return (rows[static_cast<size_t>(a)] >> b) & 1u;
    }
};

bool InMask(uint32_t mask, int layer)
{
    return layer >= 0 && layer < kLayerCount && ((mask >> layer) & 1u);
}

/// Which pairs Bullet looks at: something must move, and only triggers and simulated bodies
/// need contacts (movers find their own way with sweeps).
bool PairWanted(const Participant& a, const Participant& b, const LayerMatrix& layers)
{
    if (a.object == b.object || (a.group && a.group == b.group))
    {
        return false;
    }
    if (!(a.moving || b.moving) || !(a.trigger || b.trigger || a.dynamic || b.dynamic))
    {
        return false;
    }
    return layers.Collide(a.object->layer, b.object->layer);
}

struct PairFilter : btOverlapFilterCallback
{
    const LayerMatrix* layers = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        const Participant* a =
            ParticipantOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Participant* b =
            ParticipantOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && PairWanted(*a, *b, *layers);
    }
};

/// An own-object collider checked each step for a transform change. Kept dense, apart from the
/// entries, because the check runs over every static collider of the scene.
struct Follower
{
    const Transform* transform = nullptr;
    uint64_t version = 0;
    ColliderEntry* entry = nullptr;
    bool moving = false;
};

struct OverlapPair
{
    uint64_t key = 0;
    ColliderEntry* a = nullptr; ///< the lower id
    ColliderEntry* b = nullptr;
    bool announcedA = false;
    bool announcedB = false;
};

struct SeenContact
{
    uint64_t key = 0;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normalOnB{0.0f}; ///< from b toward a
    float distance = 0.0f;
};

enum class Event
{
    TriggerEnter,
    TriggerExit,
    CollisionEnter
};

struct Delivery
{
    Event event = Event::TriggerEnter;
    Ref<Collider> receiver;
    Ref<Collider> other;
    uint64_t key = 0;
    bool sideA = false;
    Collision collision;
    SceneObject* object = nullptr;
    size_t order = 0;
};

/// Bullet's ray test of one shape; a shape containing the origin is not hit.
struct RayCallback : btCollisionWorld::RayResultCallback
{
    btVector3 normal;
    int child = -1;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool inWorld) override
    {
        if (result.m_hitFraction <= 0.0f)
        {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = inWorld
                     ? result.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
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
            inverse[i] = unit[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / unit[i];
            signs[i] = inverse[i] < 0.0f;
        }
    }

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
            if (direction.dot(farther->volume.Center() - nearer->volume.Center()) < 0.0f)
            {
                std::swap(nearer, farther);
            }
            stack.push_back(farther);
            stack.push_back(nearer);
        }
    }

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

    void TestBox(const btCollisionObject& object, const btBoxShape& box)
    {
        const btTransform& pose = object.getWorldTransform();
        const btTransform toLocal = pose.inverse();
        const btVector3 half = box.getHalfExtentsWithMargin();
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
        narrow.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        const btTransform start(btQuaternion::getIdentity(), from);
        const btTransform end(btQuaternion::getIdentity(), from + direction * best);
        btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(&object),
                                        object.getCollisionShape(), object.getWorldTransform(),
                                        narrow);
        if (narrow.hasHit())
        {
            Accept(object, narrow.m_closestHitFraction, narrow.normal, narrow.child);
        }
    }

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
    bool skipStartOverlap = true;
    const btCollisionObject* hitObject = nullptr;
    btVector3 point;
    btVector3 normal;
    int child = -1;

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
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int,
                             int, const btCollisionObjectWrapper*, int, int) override
    {
        const float depth = -point.getDistance();
        if (depth <= kPenetrationSlop)
        {
            return 0;
        }
        const btVector3 out =
            first->getCollisionObject() == self ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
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

struct PhysicsWorld::Impl
{
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    physics_internal::QuickTriggerOverlaps quickTriggers{
        dispatcher, [](const btCollisionObject& o)
        {
            const Participant* participant = ParticipantOf(&o);
            return participant && participant->trigger;
        }};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerMatrix layers;
    PairFilter filter;
    std::array<std::string, kLayerCount> layerNames;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<Follower> followers;
    std::vector<const btDbvtNode*> rayStack;
    std::vector<OverlapPair> overlaps; ///< sorted by key
    std::vector<uint64_t> contacts;    ///< sorted keys of touching solid pairs
    // Each step's working lists, kept so that a step allocates nothing once warm.
    std::vector<OverlapPair> seenOverlaps;
    std::vector<OverlapPair> mergedOverlaps;
    std::vector<SeenContact> seenContacts;
    std::vector<uint64_t> touching;
    std::vector<Delivery> deliveries;
    uint32_t nextId = 1;
    bool refilter = false;

    Impl();
    ~Impl();

    // Colliders.
    bool BuildShape(ColliderEntry& entry);
    bool BuildMesh(ColliderEntry& entry, glm::vec3 scale);
    btTransform ColliderPose(const ColliderEntry& entry) const;
    BodyEntry* BodyFor(const ColliderEntry& entry) const;
    void Place(ColliderEntry& entry);
    void Detach(ColliderEntry& entry);
    void Sync(ColliderEntry& entry);
    void Follow(ColliderEntry& entry);
    void Unfollow(ColliderEntry& entry);
    void Reinsert(ColliderEntry& entry);
    void Erase(ColliderEntry& entry);
    std::vector<Delivery> EndOverlaps(const ColliderEntry& entry, bool report);

    // Bodies.
    void RebuildBody(BodyEntry& body);
    void ApplyBodySettings(BodyEntry& body);
    void FollowBody(BodyEntry& body, uint64_t version);
    void Reinsert(BodyEntry& body);
    void Rehome(BodyEntry& body);

    // The step.
    void Follow();
    void Detect(float dt);
    void WriteBack();
    void Collect();
    void CollectOverlaps();
    void CollectContacts();
    glm::vec3 VelocityOf(const ColliderEntry& entry) const;
    OverlapPair* FindOverlap(uint64_t key);
    void Dispatch(std::vector<Delivery>& deliveries);
    void Deliver(const Delivery& delivery);
};

namespace
{

/// Where an object comes in a depth-first walk of the running scenes (persistent scene first):
/// its scene, then its index among the roots and the children on the way down.
std::vector<size_t> SceneOrderKey(const SceneObject& object)
{
    std::vector<size_t> key;
    const SceneObject* at = &object;
    for (; at->Parent(); at = at->Parent())
    {
        const auto& siblings = at->Parent()->Children();
        key.push_back(static_cast<size_t>(std::find_if(siblings.begin(), siblings.end(),
                                                       [&](const auto& sibling)
                                                       { return sibling.get() == at; }) -
                                          siblings.begin()));
    }
    const Scene* scene = at->GetScene();
    if (scene)
    {
        const auto& roots = scene->Roots();
        key.push_back(
            static_cast<size_t>(std::find_if(roots.begin(), roots.end(),
                                             [&](const auto& root) { return root.get() == at; }) -
                                roots.begin()));
    }
    const bool persistent = Engine::Exists() && scene == &Engine::Get().Scenes().Persistent();
    key.push_back(persistent ? 0 : scene ? 1 : 2);
    std::reverse(key.begin(), key.end());
    return key;
}

void SortBySceneOrder(std::vector<Delivery>& deliveries)
{
    if (deliveries.size() < 2)
    {
        return;
    }
    std::vector<std::pair<const SceneObject*, std::vector<size_t>>> keys;
    for (const Delivery& delivery : deliveries)
    {
        const bool known =
            std::any_of(keys.begin(), keys.end(),
                        [&](const auto& entry) { return entry.first == delivery.object; });
        if (!known)
        {
            keys.emplace_back(delivery.object, SceneOrderKey(*delivery.object));
        }
    }
    std::sort(keys.begin(), keys.end(),
              [](const auto& x, const auto& y) { return x.second < y.second; });
    for (Delivery& delivery : deliveries)
    {
        delivery.order = static_cast<size_t>(
            std::find_if(keys.begin(), keys.end(),
                         [&](const auto& entry) { return entry.first == delivery.object; }) -
            keys.begin());
    }
    std::stable_sort(deliveries.begin(), deliveries.end(),
                     [](const Delivery& x, const Delivery& y) { return x.order < y.order; });
}

void SendTo(SceneObject& object, const Delivery& delivery, Collider& other)
{
    const Ref<SceneObject> alive(object);
    for (size_t i = 0; alive && i < object.Components().size() && delivery.other; ++i)
    {
        Component& component = *object.Components()[i];
        switch (delivery.event)
        {
        case Event::TriggerEnter:
            Guarded("OnTriggerEnter", &component, [&] { component.OnTriggerEnter(other); });
            break;
        case Event::TriggerExit:
            Guarded("OnTriggerExit", &component, [&] { component.OnTriggerExit(other); });
            break;
        case Event::CollisionEnter:
            Guarded("OnCollisionEnter", &component,
                    [&] { component.OnCollisionEnter(delivery.collision); });
            break;
        }
    }
}

Delivery MakeDelivery(Event event, const ColliderEntry& receiver, const ColliderEntry& other,
                      uint64_t key, bool sideA)
{
    Delivery delivery;
    delivery.event = event;
    delivery.receiver = Ref<Collider>(receiver.collider);
    delivery.other = Ref<Collider>(other.collider);
    delivery.key = key;
    delivery.sideA = sideA;
    delivery.object = receiver.object;
    delivery.collision.collider = other.collider;
    delivery.collision.object = other.object;
    return delivery;
}

} // namespace

PhysicsWorld::Impl::Impl()
{
    world.setGravity(btVector3(0, -9.81f, 0));
    // Static colliders are moved by hand (Sync) only when their transform changed.
    world.setForceUpdateAllAabbs(false);
    filter.layers = &layers;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
}

PhysicsWorld::Impl::~Impl()
{
    for (auto& body : bodies)
    {
        world.removeRigidBody(body->rigid.get());
        body->component->worldHandle = nullptr;
    }
    for (auto& entry : colliders)
    {
        if (entry->own)
        {
            world.removeCollisionObject(entry->own.get());
        }
        entry->collider->worldHandle = nullptr;
    }
}

// ---- Colliders ---------------------------------------------------------------------------

bool PhysicsWorld::Impl::BuildShape(ColliderEntry& entry)
{
    const Collider& collider = *entry.collider;
    entry.scale = entry.transform->LossyScale();
    const glm::vec3 s = glm::abs(entry.scale);
    switch (entry.shapeKind)
    {
    case ColliderShape::Box:
    {
        const glm::vec3 half =
            glm::max(glm::abs(static_cast<const BoxCollider&>(collider).size) * s * 0.5f,
                     glm::vec3(kMinExtent));
        entry.shape = std::make_unique<btBoxShape>(ToBt(half));
        return true;
    }
    case ColliderShape::Sphere:
    {
        const float radius = std::abs(static_cast<const SphereCollider&>(collider).radius);
        entry.shape = std::make_unique<btSphereShape>(std::max(radius * MaxOf(s), kMinExtent));
        return true;
    }
    case ColliderShape::Capsule:
    {
        const auto& capsule = static_cast<const CapsuleCollider&>(collider);
        const int axis = std::clamp(capsule.direction, 0, 2);
        const float radius = std::max(
            std::abs(capsule.radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]), kMinExtent);
        const float segment = std::max(std::abs(capsule.height) * s[axis] - 2.0f * radius, 0.0f);
        if (axis == 0)
            entry.shape = std::make_unique<btCapsuleShapeX>(radius, segment);
        else if (axis == 1)
            entry.shape = std::make_unique<btCapsuleShape>(radius, segment);
        else
            entry.shape = std::make_unique<btCapsuleShapeZ>(radius, segment);
        return true;
    }
    case ColliderShape::Mover:
    {
        const auto& mover = static_cast<const CharacterMover&>(collider);
        const float radius = std::max(std::abs(mover.radius) * std::max(s.x, s.z), kMinExtent);
        const float segment = std::max(std::abs(mover.height) * s.y - 2.0f * radius, 0.0f);
        entry.shape = std::make_unique<btCapsuleShape>(radius, segment);
        return true;
    }
    case ColliderShape::Mesh:
        return BuildMesh(entry, entry.scale);
    }
    return false;
}

bool PhysicsWorld::Impl::BuildMesh(ColliderEntry& entry, glm::vec3 scale)
{
    const auto& mesh = static_cast<const MeshCollider&>(*entry.collider);
    const std::string where = "MeshCollider on " + entry.object->Path() + ": ";
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0)
    {
        Log::Error(where + "needs three indices per triangle, has " +
                   std::to_string(mesh.indices.size()) + "; the collider is left out");
        return false;
    }
    for (size_t i = 0; i < mesh.indices.size(); ++i)
    {
        const int index = mesh.indices[i];
        if (index < 0 || static_cast<size_t>(index) >= mesh.vertices.size())
        {
            Log::Error(where + "index " + std::to_string(index) + " at position " +
                       std::to_string(i) + " is outside the " +
                       std::to_string(mesh.vertices.size()) +
                       " vertices; the collider is left out");
            return false;
        }
    }
    entry.meshVertices.clear();
    for (glm::vec3 vertex : mesh.vertices)
    {
        const glm::vec3 scaled = vertex * scale;
        entry.meshVertices.insert(entry.meshVertices.end(), {scaled.x, scaled.y, scaled.z});
    }
    entry.meshIndices = mesh.indices;
    entry.shape.reset();
    entry.meshData = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(entry.meshIndices.size() / 3), entry.meshIndices.data(),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh.vertices.size()),
        entry.meshVertices.data(), static_cast<int>(3 * sizeof(float)));
    entry.shape = std::make_unique<btBvhTriangleMeshShape>(entry.meshData.get(), true);
    return true;
}

btTransform PhysicsWorld::Impl::ColliderPose(const ColliderEntry& entry) const
{
    const glm::quat rotation = entry.transform->Rotation();
    const glm::vec3 origin =
        entry.transform->Position() + rotation * (entry.collider->center * entry.scale);
    // A mover's capsule stays upright whatever its object's rotation.
    return btTransform(entry.IsMover() ? btQuaternion::getIdentity() : ToBt(rotation),
                       ToBt(origin));
}

BodyEntry* PhysicsWorld::Impl::BodyFor(const ColliderEntry& entry) const
{
    if (entry.IsMover())
    {
        return nullptr;
    }
    RigidBody* body = entry.collider->AttachedBody();
    return body ? static_cast<BodyEntry*>(body->worldHandle) : nullptr;
}

void PhysicsWorld::Impl::Place(ColliderEntry& entry)
{
    BodyEntry* body = BodyFor(entry);
    entry.trigger = entry.collider->isTrigger && !entry.IsMover();
    if (body && entry.shapeKind == ColliderShape::Mesh)
    {
        Log::Error("MeshCollider on " + entry.object->Path() +
                   " cannot move with the RigidBody on " + body->object->Path() +
                   "; it stays where it is");
        body = nullptr;
    }
    entry.layer = entry.object->layer;
    if (body && !entry.trigger)
    {
        entry.body = body;
        entry.group = body;
        body->children.push_back(&entry);
        RebuildBody(*body);
        return;
    }
    entry.body = body;
    entry.group = body;
    entry.moving = entry.IsMover() || body;
    entry.dynamic = false;
    entry.own = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *entry.own;
    object.setCollisionShape(entry.shape.get());
    object.setUserPointer(static_cast<Participant*>(&entry));
    int flags =
        entry.moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (entry.trigger)
    {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object.setCollisionFlags(flags);
    // Movers and riders must stay awake for their trigger pairs; statics never need waking.
    object.forceActivationState(entry.moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    object.setWorldTransform(ColliderPose(entry));
    world.addCollisionObject(&object, 1 << (entry.layer & 31),
                             entry.trigger ? kTriggerProxyFlag : 0);
    Follow(entry);
}

void PhysicsWorld::Impl::Follow(ColliderEntry& entry)
{
    entry.follower = followers.size();
    followers.push_back({entry.transform, entry.transform->WorldVersion(), &entry, entry.moving});
}

void PhysicsWorld::Impl::Unfollow(ColliderEntry& entry)
{
    const size_t at = entry.follower;
    followers[at] = followers.back();
    followers[at].entry->follower = at;
    followers.pop_back();
}

void PhysicsWorld::Impl::Detach(ColliderEntry& entry)
{
    if (entry.own)
    {
        Unfollow(entry);
        world.removeCollisionObject(entry.own.get());
        entry.own.reset();
    }
    else if (BodyEntry* body = entry.body)
    {
        std::erase(body->children, &entry);
        entry.body = nullptr;
        RebuildBody(*body);
    }
    entry.body = nullptr;
    entry.group = nullptr;
    entry.moving = false;
    entry.dynamic = false;
}

void PhysicsWorld::Impl::Sync(ColliderEntry& entry)
{
    if (entry.transform->LossyScale() != entry.scale)
    {
        std::unique_ptr<btCollisionShape> old = std::move(entry.shape);
        std::unique_ptr<btTriangleIndexVertexArray> oldMesh = std::move(entry.meshData);
        std::vector<float> oldVertices = std::move(entry.meshVertices);
        if (!BuildShape(entry))
        {
            entry.shape = std::move(old);
            entry.meshData = std::move(oldMesh);
            entry.meshVertices = std::move(oldVertices);
        }
        entry.own->setCollisionShape(entry.shape.get());
        // Cached pair algorithms still know the old shape.
        world.getPairCache()->cleanProxyFromPairs(entry.own->getBroadphaseHandle(), &dispatcher);
    }
    entry.own->setWorldTransform(ColliderPose(entry));
    world.updateSingleAabb(entry.own.get());
}

void PhysicsWorld::Impl::Reinsert(ColliderEntry& entry)
{
    entry.layer = entry.object->layer;
    world.removeCollisionObject(entry.own.get());
    world.addCollisionObject(entry.own.get(), 1 << (entry.layer & 31),
                             entry.trigger ? kTriggerProxyFlag : 0);
}

void PhysicsWorld::Impl::Erase(ColliderEntry& entry)
{
    const size_t slot = entry.slot;
    entry.collider->worldHandle = nullptr;
    std::swap(colliders[slot], colliders.back());
    colliders[slot]->slot = slot;
    colliders.pop_back();
}

std::vector<Delivery> PhysicsWorld::Impl::EndOverlaps(const ColliderEntry& entry, bool report)
{
    std::vector<Delivery> exits;
    std::erase_if(overlaps,
                  [&](const OverlapPair& pair)
                  {
                      if (pair.a != &entry && pair.b != &entry)
                      {
                          return false;
                      }
                      if (report && pair.announcedA)
                          exits.push_back(
                              MakeDelivery(Event::TriggerExit, *pair.a, *pair.b, pair.key, true));
                      if (report && pair.announcedB)
                          exits.push_back(
                              MakeDelivery(Event::TriggerExit, *pair.b, *pair.a, pair.key, false));
                      return true;
                  });
    std::erase_if(contacts, [&](uint64_t key)
                  { return (key >> 32) == entry.id || (key & 0xFFFFFFFFu) == entry.id; });
    return exits;
}

// ---- Bodies ------------------------------------------------------------------------------

void PhysicsWorld::Impl::RebuildBody(BodyEntry& body)
{
    if (body.rigid->isInWorld())
    {
        world.removeRigidBody(body.rigid.get());
    }
    const btTransform pose(ToBt(body.transform->Rotation()), ToBt(body.transform->Position()));
    const btTransform toBody = pose.inverse();
    auto compound = std::make_unique<btCompoundShape>(false);
    for (ColliderEntry* child : body.children)
    {
        compound->addChildShape(toBody * ColliderPose(*child), child->shape.get());
    }
    body.rigid->setCollisionShape(compound.get());
    body.compound = std::move(compound);
    body.rigid->setWorldTransform(pose);
    body.rigid->setInterpolationWorldTransform(pose);
    ApplyBodySettings(body);
    body.layer = body.object->layer;
    world.addRigidBody(body.rigid.get(), 1 << (body.layer & 31), 0);
    body.version = body.transform->WorldVersion();
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyEntry& body)
{
    const RigidBody& settings = *body.component;
    btRigidBody& rigid = *body.rigid;
    const int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                    btCollisionObject::CF_STATIC_OBJECT);
    if (settings.isKinematic)
    {
        rigid.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        rigid.setCollisionFlags(flags);
        const float mass = std::max(settings.mass, 1.0e-3f);
        btVector3 inertia(0, 0, 0);
        if (body.compound->getNumChildShapes() > 0)
        {
            body.compound->calculateLocalInertia(mass, inertia);
        }
        rigid.setMassProps(mass, inertia);
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.activate(true);
    }
    rigid.updateInertiaTensor();
    const int gravityFlag = BT_DISABLE_WORLD_GRAVITY;
    rigid.setFlags(settings.useGravity ? rigid.getFlags() & ~gravityFlag
                                       : rigid.getFlags() | gravityFlag);
    rigid.setGravity(settings.useGravity ? world.getGravity() : btVector3(0, 0, 0));
    // Drag is a rate per second like the game's data; Bullet wants the fraction lost per second.
    rigid.setDamping(1.0f - std::exp(-std::max(settings.drag, 0.0f)),
                     1.0f - std::exp(-std::max(settings.angularDrag, 0.0f)));
    body.dynamic = !settings.isKinematic;
    body.moving = true;
    for (ColliderEntry* child : body.children)
    {
        child->dynamic = body.dynamic;
        child->moving = true;
    }
}

void PhysicsWorld::Impl::FollowBody(BodyEntry& body, uint64_t version)
{
    const btTransform pose(ToBt(body.transform->Rotation()), ToBt(body.transform->Position()));
    body.rigid->setWorldTransform(pose);
    if (body.dynamic)
    {
        // Moved by game code: a teleport, not a motion the solver should see.
        body.rigid->setInterpolationWorldTransform(pose);
        body.rigid->activate(true);
    }
    world.updateSingleAabb(body.rigid.get());
    body.version = version;
}

void PhysicsWorld::Impl::Reinsert(BodyEntry& body)
{
    body.layer = body.object->layer;
    world.removeRigidBody(body.rigid.get());
    world.addRigidBody(body.rigid.get(), 1 << (body.layer & 31), 0);
}

void PhysicsWorld::Impl::Rehome(BodyEntry& body)
{
    std::vector<Collider*> found;
    body.object->GetComponentsInChildren(found);
    for (Collider* collider : found)
    {
        auto* entry = static_cast<ColliderEntry*>(collider->worldHandle);
        if (entry && collider->AttachedBody() == body.component)
        {
            Detach(*entry);
            Place(*entry);
        }
    }
}

// ---- The step ----------------------------------------------------------------------------

void PhysicsWorld::Impl::Follow()
{
    const bool all = refilter;
    refilter = false;
    for (Follower& follower : followers)
    {
        const uint64_t version = follower.transform->WorldVersion();
        if (version != follower.version)
        {
            follower.version = version;
            Sync(*follower.entry);
        }
        // Only what moves needs its pairs found again on a layer change: static pairs come from
        // moving partners, and queries and callbacks read layers as they are.
        if (follower.moving && (all || follower.entry->object->layer != follower.entry->layer))
        {
            Reinsert(*follower.entry);
        }
    }
    for (auto& body : bodies)
    {
        const uint64_t version = body->transform->WorldVersion();
        if (version != body->version)
        {
            FollowBody(*body, version);
        }
        if (body->object->layer != body->layer || all)
        {
            Reinsert(*body);
        }
        body->velocityBefore = ToGlm(body->rigid->getLinearVelocity());
    }
}

void PhysicsWorld::Impl::Detect(float dt)
{
    const bool simulated =
        std::any_of(bodies.begin(), bodies.end(), [](const auto& body) { return body->dynamic; });
    if (simulated)
    {
        world.stepSimulation(dt, 0, dt);
        return;
    }
    // Nothing to simulate: find the overlaps only, and spare the passes over every object that
    // a dynamics step makes. Moving objects have had their bounds updated as they moved.
    world.computeOverlappingPairs();
    dispatcher.dispatchAllCollisionPairs(world.getPairCache(), world.getDispatchInfo(),
                                         &dispatcher);
    for (auto& body : bodies)
    {
        body->rigid->setInterpolationWorldTransform(body->rigid->getWorldTransform());
    }
}

void PhysicsWorld::Impl::WriteBack()
{
    for (auto& body : bodies)
    {
        if (!body->dynamic || !body->rigid->isActive())
        {
            continue;
        }
        const btTransform& pose = body->rigid->getWorldTransform();
        body->transform->SetPosition(ToGlm(pose.getOrigin()));
        body->transform->SetRotation(ToGlm(pose.getRotation()));
        body->version = body->transform->WorldVersion();
    }
}

glm::vec3 PhysicsWorld::Impl::VelocityOf(const ColliderEntry& entry) const
{
    if (entry.body && entry.body->dynamic)
    {
        return entry.body->velocityBefore;
    }
    if (entry.IsMover())
    {
        return static_cast<const CharacterMover*>(entry.collider)->Velocity();
    }
    return glm::vec3(0.0f);
}

void PhysicsWorld::Impl::Collect()
{
    seenOverlaps.clear();
    seenContacts.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        Participant* first = ParticipantOf(manifold.getBody0());
        Participant* second = ParticipantOf(manifold.getBody1());
        if (!first || !second)
        {
            continue;
        }
        // A layer may have changed since the pair was found.
        if (!layers.Collide(first->object->layer, second->object->layer))
        {
            continue;
        }
        const bool trigger = first->trigger || second->trigger;
        for (int p = 0; p < manifold.getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            const float distance = point.getDistance();
            if (distance >= (trigger ? 0.0f : kTouchDistance))
            {
                continue;
            }
            ColliderEntry* a = Resolve(first, point.m_index0);
            ColliderEntry* b = Resolve(second, point.m_index1);
            if (!a || !b || a == b)
            {
                continue;
            }
            const uint64_t key = PairKey(a->id, b->id);
            if (trigger)
            {
                const bool aFirst = a->id < b->id;
                seenOverlaps.push_back({key, aFirst ? a : b, aFirst ? b : a});
            }
            else
            {
                seenContacts.push_back({key, a, b, ToGlm(point.getPositionWorldOnB()),
                                        ToGlm(point.m_normalWorldOnB), distance});
            }
        }
    }
    CollectOverlaps();
    CollectContacts();
}

void PhysicsWorld::Impl::CollectOverlaps()
{
    std::vector<OverlapPair>& seen = seenOverlaps;
    std::sort(seen.begin(), seen.end(),
              [](const OverlapPair& x, const OverlapPair& y) { return x.key < y.key; });
    seen.erase(std::unique(seen.begin(), seen.end(),
                           [](const OverlapPair& x, const OverlapPair& y)
                           { return x.key == y.key; }),
               seen.end());
    std::vector<OverlapPair>& merged = mergedOverlaps;
    merged.clear();
    size_t i = 0;
    size_t j = 0;
    while (i < overlaps.size() || j < seen.size())
    {
        if (j == seen.size() || (i < overlaps.size() && overlaps[i].key < seen[j].key))
        {
            const OverlapPair& ended = overlaps[i++];
            if (ended.announcedA)
                deliveries.push_back(
                    MakeDelivery(Event::TriggerExit, *ended.a, *ended.b, ended.key, true));
            if (ended.announcedB)
                deliveries.push_back(
                    MakeDelivery(Event::TriggerExit, *ended.b, *ended.a, ended.key, false));
        }
        else if (i == overlaps.size() || seen[j].key < overlaps[i].key)
        {
            const OverlapPair& started = seen[j++];
            merged.push_back(started);
            deliveries.push_back(
                MakeDelivery(Event::TriggerEnter, *started.a, *started.b, started.key, true));
            deliveries.push_back(
                MakeDelivery(Event::TriggerEnter, *started.b, *started.a, started.key, false));
        }
        else
        {
            merged.push_back(overlaps[i++]);
            ++j;
        }
    }
    overlaps.swap(merged);
}

void PhysicsWorld::Impl::CollectContacts()
{
    std::vector<SeenContact>& seen = seenContacts;
    // The deepest point of each pair stands for the pair.
    std::sort(seen.begin(), seen.end(),
              [](const SeenContact& x, const SeenContact& y)
              { return x.key < y.key || (x.key == y.key && x.distance < y.distance); });
    touching.clear();
    for (size_t i = 0; i < seen.size(); ++i)
    {
        if (i > 0 && seen[i - 1].key == seen[i].key)
        {
            continue;
        }
        const SeenContact& contact = seen[i];
        touching.push_back(contact.key);
        if (std::binary_search(contacts.begin(), contacts.end(), contact.key))
        {
            continue;
        }
        const glm::vec3 va = VelocityOf(*contact.a);
        const glm::vec3 vb = VelocityOf(*contact.b);
        Delivery toA =
            MakeDelivery(Event::CollisionEnter, *contact.a, *contact.b, contact.key, true);
        toA.collision.point = contact.point;
        toA.collision.normal = contact.normalOnB;
        toA.collision.relativeVelocity = vb - va;
        Delivery toB =
            MakeDelivery(Event::CollisionEnter, *contact.b, *contact.a, contact.key, false);
        toB.collision.point = contact.point;
        toB.collision.normal = -contact.normalOnB;
        toB.collision.relativeVelocity = va - vb;
        deliveries.push_back(std::move(toA));
        deliveries.push_back(std::move(toB));
    }
    contacts.swap(touching);
}

OverlapPair* PhysicsWorld::Impl::FindOverlap(uint64_t key)
{
    auto at = std::lower_bound(overlaps.begin(), overlaps.end(), key,
                               [](const OverlapPair& pair, uint64_t k) { return pair.key < k; });
    return at != overlaps.end() && at->key == key ? &*at : nullptr;
}

void PhysicsWorld::Impl::Dispatch(std::vector<Delivery>& deliveries)
{
    SortBySceneOrder(deliveries);
    for (const Delivery& delivery : deliveries)
    {
        Deliver(delivery);
    }
}

void PhysicsWorld::Impl::Deliver(const Delivery& delivery)
{
    Collider* receiver = delivery.receiver.Get();
    Collider* other = delivery.other.Get();
    if (!receiver || !other)
    {
        return;
    }
    if (delivery.event == Event::TriggerEnter)
    {
        // The pair may have ended (a side disabled) by an earlier callback of this step.
        OverlapPair* pair = FindOverlap(delivery.key);
        if (!pair)
        {
            return;
        }
        bool& announced = delivery.sideA ? pair->announcedA : pair->announcedB;
        if (announced)
        {
            return;
        }
        announced = true;
    }
    else if (delivery.event == Event::CollisionEnter &&
             !std::binary_search(contacts.begin(), contacts.end(), delivery.key))
    {
        return;
    }
    SendTo(receiver->Object(), delivery, *other);
    RigidBody* body = delivery.receiver ? receiver->AttachedBody() : nullptr;
    if (body && &body->Object() != &receiver->Object() && delivery.other)
    {
        SendTo(body->Object(), delivery, *other);
    }
}

// ---- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt)
{
    Impl& w = *impl_;
    w.Follow();
    w.Detect(dt);
    w.WriteBack();
    w.deliveries.clear();
    w.Collect();
    if (!w.deliveries.empty())
    {
        w.Dispatch(w.deliveries);
    }
}

void PhysicsWorld::OnSceneLoaded(Scene&)
{
    // Colliders join and leave through their own enable and disable hooks; nothing to rebuild.
}

void PhysicsWorld::SetLayerName(int layer, std::string name)
{
    if (layer < 0 || layer >= kLayerCount)
    {
        Log::Error("Physics layer " + std::to_string(layer) + " (\"" + name +
                   "\") is outside 0..31; the name is ignored");
        return;
    }
    impl_->layerNames[static_cast<size_t>(layer)] = std::move(name);
}

int PhysicsWorld::NameToLayer(std::string_view name) const
{
    if (name.empty())
    {
        return -1;
    }
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        if (impl_->layerNames[static_cast<size_t>(layer)] == name)
        {
            return layer;
        }
    }
    return -1;
}

const std::string& PhysicsWorld::LayerToName(int layer) const
{
    static const std::string none;
    return layer >= 0 && layer < kLayerCount ? impl_->layerNames[static_cast<size_t>(layer)] : none;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide)
{
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
    {
        Log::Error("Layer collision " + std::to_string(a) + " with " + std::to_string(b) +
                   ": layers are 0..31");
        return;
    }
    auto& rows = impl_->layers.rows;
    const uint32_t bitA = 1u << a;
    const uint32_t bitB = 1u << b;
    rows[static_cast<size_t>(a)] =
        collide ? rows[static_cast<size_t>(a)] | bitB : rows[static_cast<size_t>(a)] & ~bitB;
    rows[static_cast<size_t>(b)] =
        collide ? rows[static_cast<size_t>(b)] | bitA : rows[static_cast<size_t>(b)] & ~bitA;
    impl_->refilter = true;
}

bool PhysicsWorld::LayersCollide(int a, int b) const
{
    return impl_->layers.Collide(a, b);
}

void PhysicsWorld::SetGravity(glm::vec3 gravity)
{
    impl_->world.setGravity(ToBt(gravity));
    for (auto& body : impl_->bodies)
    {
        if (body->component->useGravity)
        {
            body->rigid->setGravity(ToBt(gravity));
        }
    }
}

glm::vec3 PhysicsWorld::Gravity() const
{
    return ToGlm(impl_->world.getGravity());
}

namespace
{
bool QueryValid(glm::vec3 origin, glm::vec3& direction, float& length)
{
    const float size = glm::length(direction);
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
    query.Walk(impl_->broadphase.m_sets[1], impl_->rayStack); // what stays put
    query.Walk(impl_->broadphase.m_sets[0], impl_->rayStack); // what moved lately
    if (!query.hitObject)
    {
        return false;
    }
    ColliderEntry* entry = Resolve(ParticipantOf(query.hitObject), query.child);
    if (!entry)
    {
        return false;
    }
    FillHit(hit, *entry, origin + direction * query.best, ToGlm(query.normal), query.best);
    return true;
}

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
    FillHit(hit, *entry, ToGlm(callback.point), ToGlm(callback.normal),
            callback.m_closestHitFraction * length);
    return true;
}

int PhysicsWorld::ColliderCount() const
{
    return static_cast<int>(impl_->colliders.size() + impl_->bodies.size());
}

// ---- Entry points for the components -----------------------------------------------------

namespace physics_internal
{

void AddCollider(PhysicsWorld& physics, Collider& collider)
{
    if (collider.worldHandle)
    {
        return;
    }
    PhysicsWorld::Impl& w = physics.GetImpl();
    auto entry = std::make_unique<ColliderEntry>();
    entry->id = w.nextId++;
    entry->collider = &collider;
    entry->object = &collider.Object();
    entry->transform = &collider.GetTransform();
    entry->shapeKind = collider.Shape();
    if (!w.BuildShape(*entry))
    {
        return;
    }
    ColliderEntry& placed = *entry;
    placed.slot = w.colliders.size();
    w.colliders.push_back(std::move(entry));
    collider.worldHandle = &placed;
    w.Place(placed);
}

void RemoveCollider(Collider& collider, bool reportExits)
{
    auto* entry = static_cast<ColliderEntry*>(collider.worldHandle);
    if (!entry || !Engine::Exists())
    {
        return;
    }
    PhysicsWorld::Impl& w = Engine::Get().Physics().GetImpl();
    std::vector<Delivery> exits = w.EndOverlaps(*entry, reportExits);
    w.Detach(*entry);
    w.Erase(*entry);
    if (!exits.empty())
    {
        w.Dispatch(exits);
    }
}

void RefreshCollider(Collider& collider)
{
    auto* entry = static_cast<ColliderEntry*>(collider.worldHandle);
    if (!entry)
    {
        return;
    }
    PhysicsWorld::Impl& w = Engine::Get().Physics().GetImpl();
    w.Detach(*entry);
    if (!w.BuildShape(*entry))
    {
        std::vector<Delivery> exits = w.EndOverlaps(*entry, true);
        w.Erase(*entry);
        w.Dispatch(exits);
        return;
    }
    w.Place(*entry);
}

void AddBody(PhysicsWorld& physics, RigidBody& body)
{
    if (body.worldHandle)
    {
        return;
    }
    PhysicsWorld::Impl& w = physics.GetImpl();
    auto entry = std::make_unique<BodyEntry>();
    entry->kind = Kind::Body;
    entry->component = &body;
    entry->object = &body.Object();
    entry->transform = &body.GetTransform();
    entry->group = entry.get();
    entry->compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, entry->compound.get());
    entry->rigid = std::make_unique<btRigidBody>(info);
    entry->rigid->setUserPointer(static_cast<Participant*>(entry.get()));
    BodyEntry& placed = *entry;
    placed.slot = w.bodies.size();
    w.bodies.push_back(std::move(entry));
    body.worldHandle = &placed;
    w.RebuildBody(placed);
    w.Rehome(placed);
}

void RemoveBody(RigidBody& body)
{
    auto* entry = static_cast<BodyEntry*>(body.worldHandle);
    if (!entry || !Engine::Exists())
    {
        return;
    }
    PhysicsWorld::Impl& w = Engine::Get().Physics().GetImpl();
    w.world.removeRigidBody(entry->rigid.get());
    body.worldHandle = nullptr;
    // Its colliders stay in the world as static ones.
    std::vector<ColliderEntry*> riders;
    for (auto& collider : w.colliders)
    {
        if (collider->body == entry)
        {
            riders.push_back(collider.get());
        }
    }
    entry->children.clear();
    for (ColliderEntry* collider : riders)
    {
        if (collider->own)
        {
            w.Detach(*collider);
        }
        collider->body = nullptr;
        w.Place(*collider);
    }
    const size_t slot = entry->slot;
    std::swap(w.bodies[slot], w.bodies.back());
    w.bodies[slot]->slot = slot;
    w.bodies.pop_back();
}

void RefreshBody(RigidBody& body)
{
    if (auto* entry = static_cast<BodyEntry*>(body.worldHandle))
    {
        Engine::Get().Physics().GetImpl().RebuildBody(*entry);
    }
}

glm::vec3 BodyVelocity(const RigidBody& body)
{
    auto* entry = static_cast<const BodyEntry*>(body.worldHandle);
    return entry ? ToGlm(entry->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

void SetBodyVelocity(RigidBody& body, glm::vec3 velocity)
{
    if (auto* entry = static_cast<BodyEntry*>(body.worldHandle))
    {
        entry->rigid->setLinearVelocity(ToBt(velocity));
        entry->rigid->activate(true);
    }
}

void PushBody(RigidBody& body, glm::vec3 force, const glm::vec3* at, ForceMode mode)
{
    auto* entry = static_cast<BodyEntry*>(body.worldHandle);
    if (!entry || !entry->dynamic)
    {
        return;
    }
    btRigidBody& rigid = *entry->rigid;
    const btVector3 offset = at ? ToBt(*at) - rigid.getCenterOfMassPosition() : btVector3(0, 0, 0);
    btVector3 amount = ToBt(force);
    switch (mode)
    {
    case ForceMode::Force:
        rigid.applyForce(amount, offset);
        break;
    case ForceMode::VelocityChange:
        amount *= 1.0f / rigid.getInvMass();
        [[fallthrough]];
    case ForceMode::Impulse:
        rigid.applyImpulse(amount, offset);
        break;
    }
    rigid.activate(true);
}

namespace
{
/// Bullet's sweep walks the broadphase along a ray with a slab test at every node. A mover's
/// steps are a few centimetres, so the box around the whole motion is as tight and cheaper to
/// test; the walk visits the leaves in the order Bullet's does, so the same hit wins a tie.
void Sweep(PhysicsWorld::Impl& w, const btConvexShape* shape, const btTransform& start,
           const btTransform& end, SweepCallback& callback)
{
    btVector3 lowStart, highStart, lowEnd, highEnd;
    shape->getAabb(start, lowStart, highStart);
    shape->getAabb(end, lowEnd, highEnd);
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
        while (!stack.empty() && callback.m_closestHitFraction > 0.0f)
        {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (!Intersect(node->volume, volume))
                continue;
            if (node->isinternal())
            {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            const auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (callback.needsCollision(object->getBroadphaseHandle()))
            {
                btCollisionWorld::objectQuerySingle(shape, start, end, object,
                                                    object->getCollisionShape(),
                                                    object->getWorldTransform(), callback, 0.0f);
            }
        }
    }
}
} // namespace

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
    Sweep(w, static_cast<const btConvexShape*>(entry->shape.get()), start, end, callback);
    if (!callback.hasHit())
    {
        return false;
    }
    ColliderEntry* other = Resolve(ParticipantOf(callback.hitObject), callback.child);
    hit.collider = other ? other->collider : nullptr;
    hit.point = ToGlm(callback.point);
    hit.normal = math::Normalized(ToGlm(callback.normal));
    hit.distance = callback.m_closestHitFraction * distance;
    return true;
}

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

glm::vec3 MoverCentre(const CharacterMover& mover)
{
    const Transform& transform = mover.GetTransform();
    auto* entry = static_cast<const ColliderEntry*>(mover.worldHandle);
    const glm::vec3 scale = entry ? entry->scale : transform.LossyScale();
    return transform.Position() + transform.Rotation() * (mover.center * scale);
}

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
    entry->own->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    w.world.updateSingleAabb(entry->own.get());
    w.followers[entry->follower].version = transform.WorldVersion();
}

} // namespace physics_internal
} // namespace eh
