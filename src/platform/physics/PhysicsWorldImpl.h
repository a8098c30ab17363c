#pragma once

// The physics world's records and its state, shared by the files that implement it: bodies and
// colliders, the step and its events, the queries. Not for use outside src/platform/physics.

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerOverlap.h"

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace eh
{
namespace physics_internal
{

inline constexpr int kLayerCount = 32;
// Bullet keeps resting contacts a hair apart; nearer than this counts as touching.
inline constexpr float kTouchDistance = 0.01f;
// Longer queries are as good as endless and keep Bullet's arithmetic finite.
inline constexpr float kMaxQueryLength = 1.0e5f;
inline constexpr float kMinExtent = 1.0e-3f;
inline constexpr float kPenetrationSlop = 1.0e-4f;
inline constexpr int kDepenetrationPasses = 4;
// Our pair filter replaces Bullet's group/mask test, so a proxy's mask carries our own flags:
// queries skip triggers without touching the collider behind the proxy.
inline constexpr int kTriggerProxyFlag = 1;

inline bool IsTriggerProxy(const btBroadphaseProxy* proxy)
{
    return (proxy->m_collisionFilterMask & kTriggerProxyFlag) != 0;
}

inline btVector3 ToBt(glm::vec3 v)
{
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(glm::quat q)
{
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q)
{
    return {q.w(), q.x(), q.y(), q.z()};
}
inline float MaxOf(glm::vec3 v)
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

inline Participant* ParticipantOf(const btCollisionObject* object)
{
    return static_cast<Participant*>(object->getUserPointer());
}

/// The collider behind a Bullet object; `child` is the compound child index for a body.
inline ColliderEntry* Resolve(Participant* participant, int child)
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

inline uint64_t PairKey(uint32_t a, uint32_t b)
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

inline bool InMask(uint32_t mask, int layer)
{
    return layer >= 0 && layer < kLayerCount && ((mask >> layer) & 1u);
}

/// Which pairs Bullet looks at: something must move, and only triggers and simulated bodies
/// need contacts (movers find their own way with sweeps).
inline bool PairWanted(const Participant& a, const Participant& b, const LayerMatrix& layers)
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

/// The working lists of putting a step's deliveries in scene order.
struct SceneOrder
{
    struct Receiver
    {
        const SceneObject* object = nullptr;
        size_t begin = 0; ///< its key in `keys`, [begin, end)
        size_t end = 0;
    };
    std::vector<Receiver> receivers;
    std::vector<size_t> keys;
};

} // namespace physics_internal

struct PhysicsWorld::Impl
{
    using BodyEntry = physics_internal::BodyEntry;
    using ColliderEntry = physics_internal::ColliderEntry;
    using Delivery = physics_internal::Delivery;
    using OverlapPair = physics_internal::OverlapPair;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    physics_internal::QuickTriggerOverlaps quickTriggers{
        dispatcher, [](const btCollisionObject& o)
        {
            const physics_internal::Participant* participant = physics_internal::ParticipantOf(&o);
            return participant && participant->trigger;
        }};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    physics_internal::LayerMatrix layers;
    physics_internal::PairFilter filter;
    std::array<std::string, physics_internal::kLayerCount> layerNames;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<physics_internal::Follower> followers;
    std::vector<const btDbvtNode*> rayStack;
    std::vector<OverlapPair> overlaps; ///< sorted by key
    std::vector<uint64_t> contacts;    ///< sorted keys of touching solid pairs
    // Each step's working lists, kept so that a step allocates nothing once warm.
    std::vector<OverlapPair> seenOverlaps;
    std::vector<OverlapPair> mergedOverlaps;
    std::vector<physics_internal::SeenContact> seenContacts;
    std::vector<uint64_t> touching;
    std::vector<Delivery> deliveries;
    physics_internal::SceneOrder sceneOrder;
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

} // namespace eh
