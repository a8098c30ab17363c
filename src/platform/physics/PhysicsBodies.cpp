/*
 * Keeps Bullet's objects in step with the collider and rigid body components. A component's
 * `worldHandle` points to its entry; BuildShape makes a collider's shape, and Place either adds it
 * to a body's compound or gives it a collision object of its own, which Detach undoes. RebuildBody
 * assembles the compound anew from the body's children whenever they change. The functions in
 * physics_internal are the way in for the components, and they depend on a strict order: detach
 * before a shape is replaced, end overlaps before an entry is erased, and dispatch exits last.
 */
#include "platform/physics/PhysicsWorldImpl.h"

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
using namespace physics_internal;

// ---- Colliders ---------------------------------------------------------------------------

bool PhysicsWorld::Impl::BuildShape(ColliderEntry& entry)
{
    const Collider& collider = *entry.collider;
    // Remembered so that Sync can tell when the object's scale has changed and the shape needs
    // rebuilding.
    entry.scale = entry.transform->LossyScale();
    const glm::vec3 s = glm::abs(entry.scale);
    switch (entry.shapeKind)
    {
    case ColliderShape::Box:
    {
        // Absolute values let negative sizes and mirrored scales through, and the minimum keeps a
        // flat box from having no thickness.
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
        // The two axes across the capsule set its radius: for direction 1 they are z and x, and
        // the larger scale wins so that the caps stay round.
        const float radius = std::max(
            std::abs(capsule.radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]), kMinExtent);
        // The scaled height includes the caps: height 2, radius 0.5 and a scale of 3 along the
        // axis alone give 6 - 1 = 5. A negative rest becomes 0, which is a sphere.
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
        // The capsule's axis is y whatever the object's rotation, so x and z widen it and y
        // lengthens it.
        const float radius = std::max(std::abs(mover.radius) * std::max(s.x, s.z), kMinExtent);
        const float segment = std::max(std::abs(mover.height) * s.y - 2.0f * radius, 0.0f);
        entry.shape = std::make_unique<btCapsuleShape>(radius, segment);
        return true;
    }
    case ColliderShape::Mesh:
        // A mesh takes the signed scale, unlike the shapes above, so a mirrored object gets
        // mirrored triangles.
        return BuildMesh(entry, entry.scale);
    }
    return false;
}

bool PhysicsWorld::Impl::BuildMesh(ColliderEntry& entry, glm::vec3 scale)
{
    const auto& mesh = static_cast<const MeshCollider&>(*entry.collider);
    const std::string where = "MeshCollider on " + entry.object->Path() + ": ";
    // Both checks come before any write to the entry, so a refused mesh leaves its earlier arrays
    // as they were.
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
    // The shape points into `meshData`, so it goes before the data it reads is replaced.
    entry.shape.reset();
    // Bullet keeps pointers to these arrays and does not copy them, so `meshVertices` and
    // `meshIndices` must not be resized or freed while the shape is in use.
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
    // The centre is scaled, then turned, then moved: centre (0, 1, 0), scale 2 and position (5, 0,
    // 0) without rotation give (5, 2, 0). A mover's offset turns with its object even though its
    // capsule does not.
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
    // A body component that is not in the world has no handle, so its colliders are placed as if
    // it were absent.
    return body ? static_cast<BodyEntry*>(body->worldHandle) : nullptr;
}

// Expects a built shape and an entry that is not placed yet. A solid collider under a body joins
// its compound; triggers, movers, meshes and colliders without a body get their own collision
// object.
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
    // `own` stays null on this path, which is how Detach recognises a compound child; RebuildBody
    // fills in its `moving` and `dynamic`.
    if (body && !entry.trigger)
    {
        entry.body = body;
        entry.group = body;
        body->children.push_back(&entry);
        RebuildBody(*body);
        return;
    }
    // A trigger under a body keeps the link to it but is not among its children, so it does not
    // affect the body's shape or inertia.
    entry.body = body;
    entry.group = body;
    entry.moving = entry.IsMover() || body;
    entry.dynamic = false;
    entry.own = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *entry.own;
    object.setCollisionShape(entry.shape.get());
    // Cast to Participant first, because a void pointer must be read back as the same type that
    // was stored.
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
    // The layer becomes one group bit, and `& 31` keeps the shift in range, so layer 33 would
    // share bit 1. The mask slot carries the trigger mark instead of a mask; Bullet's default test
    // would pair nothing against a mask of 0.
    world.addCollisionObject(&object, 1 << (entry.layer & 31),
                             entry.trigger ? kTriggerProxyFlag : 0);
    Follow(entry);
}

void PhysicsWorld::Impl::Follow(ColliderEntry& entry)
{
    // The entry stores its index in `followers`, and the saved version is what later changes of
    // the transform are compared with.
    entry.follower = followers.size();
    followers.push_back({entry.transform, entry.transform->WorldVersion(), &entry, entry.moving});
}

void PhysicsWorld::Impl::Unfollow(ColliderEntry& entry)
{
    const size_t at = entry.follower;
    // Fills the gap with the last follower and corrects that entry's index: removing 1 of 5 moves
    // index 4 to 1. For the last one it is a harmless self-copy.
    followers[at] = followers.back();
    followers[at].entry->follower = at;
    followers.pop_back();
}

// Takes the collider out of Bullet but keeps its entry and shape, so that Place can put it back.
// `own` is tested first because a trigger under a body has both an object and a body.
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
        // The child leaves the list before the rebuild, which reads that list to make the new
        // compound.
        std::erase(body->children, &entry);
        entry.body = nullptr;
        RebuildBody(*body);
    }
    entry.body = nullptr;
    entry.group = nullptr;
    entry.moving = false;
    entry.dynamic = false;
}

// Works on `own` without a test, so it is for colliders with their own collision object, not for
// compound children.
void PhysicsWorld::Impl::Sync(ColliderEntry& entry)
{
    if (entry.transform->LossyScale() != entry.scale)
    {
        // The old shape and its arrays stay alive until the object has the new shape and the
        // cached pairs are gone. If the rebuild fails they go back; moving the vector keeps its
        // buffer, so the mesh data's pointers stay valid.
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
    // Updates the broadphase box at once, so that queries before the next step find the collider
    // at its new place.
    world.updateSingleAabb(entry.own.get());
}

void PhysicsWorld::Impl::Reinsert(ColliderEntry& entry)
{
    entry.layer = entry.object->layer;
    // Bullet takes the group bits when an object is added, so a changed layer needs removing and
    // adding again.
    world.removeCollisionObject(entry.own.get());
    world.addCollisionObject(entry.own.get(), 1 << (entry.layer & 31),
                             entry.trigger ? kTriggerProxyFlag : 0);
}

// The entry must already be detached. The last collider takes its slot, and `pop_back` destroys
// the entry, so `entry` is dangling once this returns.
void PhysicsWorld::Impl::Erase(ColliderEntry& entry)
{
    const size_t slot = entry.slot;
    entry.collider->worldHandle = nullptr;
    std::swap(colliders[slot], colliders.back());
    colliders[slot]->slot = slot;
    colliders.pop_back();
}

// ---- Bodies ------------------------------------------------------------------------------

void PhysicsWorld::Impl::RebuildBody(BodyEntry& body)
{
    if (body.rigid->isInWorld())
    {
        world.removeRigidBody(body.rigid.get());
    }
    const btTransform pose(ToBt(body.transform->Rotation()), ToBt(body.transform->Position()));
    // Child poses are relative to the body: with the body at (0, 1, 0) unturned, a collider at (0,
    // 3, 0) sits at (0, 2, 0) in the compound.
    const btTransform toBody = pose.inverse();
    auto compound = std::make_unique<btCompoundShape>(false);
    for (ColliderEntry* child : body.children)
    {
        // The compound holds a plain pointer to the child's shape, so a collider has to be
        // detached before its shape is replaced.
        compound->addChildShape(toBody * ColliderPose(*child), child->shape.get());
    }
    // The body gets the new compound before the assignment below destroys the old one.
    body.rigid->setCollisionShape(compound.get());
    body.compound = std::move(compound);
    body.rigid->setWorldTransform(pose);
    body.rigid->setInterpolationWorldTransform(pose);
    // Runs after the compound is set, because the inertia comes from it, and before the body is
    // added, because Bullet reads the flags when adding.
    ApplyBodySettings(body);
    body.layer = body.object->layer;
    world.addRigidBody(body.rigid.get(), 1 << (body.layer & 31), 0);
    // Records the pose just applied as seen, so that it is not taken for a later move by game
    // code.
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
        // Bullet reads a mass of 0 as immovable, so a zero or negative mass is raised to 0.001 to
        // keep the body dynamic.
        const float mass = std::max(settings.mass, 1.0e-3f);
        btVector3 inertia(0, 0, 0);
        // An empty compound has no real extent to compute from; the inertia stays zero, which
        // Bullet treats as a body that cannot be turned.
        if (body.compound->getNumChildShapes() > 0)
        {
            body.compound->calculateLocalInertia(mass, inertia);
        }
        rigid.setMassProps(mass, inertia);
        // Forced, because a plain activation does not replace the DISABLE_DEACTIVATION state left
        // from a kinematic spell.
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.activate(true);
    }
    rigid.updateInertiaTensor();
    const int gravityFlag = BT_DISABLE_WORLD_GRAVITY;
    // Without the flag, adding a dynamic body to the world would give it the world's gravity again
    // and undo the zero set below.
    rigid.setFlags(settings.useGravity ? rigid.getFlags() & ~gravityFlag
                                       : rigid.getFlags() | gravityFlag);
    rigid.setGravity(settings.useGravity ? world.getGravity() : btVector3(0, 0, 0));
    // Drag is a rate per second like the game's data; Bullet wants the fraction lost per second.
    rigid.setDamping(1.0f - std::exp(-std::max(settings.drag, 0.0f)),
                     1.0f - std::exp(-std::max(settings.angularDrag, 0.0f)));
    body.dynamic = !settings.isKinematic;
    body.moving = true;
    // Children copy the body's state, so switching between kinematic and dynamic reaches its solid
    // colliders as well.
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
    // A kinematic body keeps its old interpolation pose, from which Bullet works out the velocity
    // it passes on to what it pushes.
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

// Moves colliders that entered the world before their body from standing alone to riding on it.
void PhysicsWorld::Impl::Rehome(BodyEntry& body)
{
    std::vector<Collider*> found;
    body.object->GetComponentsInChildren(found);
    for (Collider* collider : found)
    {
        auto* entry = static_cast<ColliderEntry*>(collider->worldHandle);
        // Disabled colliders have no entry, and those below a nearer rigid body belong to that
        // one. Solid ones each trigger a rebuild of the body in Place.
        if (entry && collider->AttachedBody() == body.component)
        {
            Detach(*entry);
            Place(*entry);
        }
    }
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
    // On failure the handle stays null, so later refresh and remove calls pass over this collider.
    if (!w.BuildShape(*entry))
    {
        return;
    }
    // The entry lives on the heap, so this reference and the handle stay valid when the vector
    // grows or its pointers are swapped.
    ColliderEntry& placed = *entry;
    placed.slot = w.colliders.size();
    w.colliders.push_back(std::move(entry));
    collider.worldHandle = &placed;
    w.Place(placed);
}

void RemoveCollider(Collider& collider, bool reportExits)
{
    auto* entry = static_cast<ColliderEntry*>(collider.worldHandle);
    // A component may be destroyed after the engine, when there is no world left to leave.
    if (!entry || !Engine::Exists())
    {
        return;
    }
    PhysicsWorld::Impl& w = Engine::Get().Physics().GetImpl();
    // Overlaps end while the entry still exists; their callbacks run after it is erased, so they
    // see the world without this collider.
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
    // Comes first because the collision object or compound still points to the shape that
    // BuildShape is about to replace.
    w.Detach(*entry);
    // With no usable shape the collider leaves the world: its overlaps end with exit callbacks and
    // Erase clears its handle.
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
    // The body is its own group and its colliders point to the same one, so all its parts can be
    // recognised as belonging together.
    entry->group = entry.get();
    entry->compound = std::make_unique<btCompoundShape>(false);
    // The mass of 1 and the empty compound are provisional; RebuildBody applies the component's
    // settings and real pose.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, entry->compound.get());
    entry->rigid = std::make_unique<btRigidBody>(info);
    entry->rigid->setUserPointer(static_cast<Participant*>(entry.get()));
    BodyEntry& placed = *entry;
    placed.slot = w.bodies.size();
    w.bodies.push_back(std::move(entry));
    // Must be set before Rehome, since BodyFor finds the body through this handle.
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
    // Cleared before the riders are placed again; otherwise BodyFor would hand them back to the
    // body being removed.
    body.worldHandle = nullptr;
    // Its colliders stay in the world as static ones.
    std::vector<ColliderEntry*> riders;
    // Searches by `body` and not through `children`, because triggers riding on the body are not
    // in that list.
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
        // Only triggers have their own object to detach. Calling Detach on a solid rider would
        // rebuild this body and put it back in the world.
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
        // A full rebuild, so changed settings, the pose and the layer are all taken up together.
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
        // A sleeping body would not move with its new velocity until something woke it.
        entry->rigid->activate(true);
    }
}

void PushBody(RigidBody& body, glm::vec3 force, const glm::vec3* at, ForceMode mode)
{
    auto* entry = static_cast<BodyEntry*>(body.worldHandle);
    // Kinematic bodies are not pushed; this also keeps the division by the inverse mass below away
    // from zero.
    if (!entry || !entry->dynamic)
    {
        return;
    }
    btRigidBody& rigid = *entry->rigid;
    // `at` is a world point, and Bullet wants its offset from the centre of mass. Without a point
    // the push goes through the centre and causes no spin.
    const btVector3 offset = at ? ToBt(*at) - rigid.getCenterOfMassPosition() : btVector3(0, 0, 0);
    btVector3 amount = ToBt(force);
    switch (mode)
    {
    case ForceMode::Force:
        rigid.applyForce(amount, offset);
        break;
    case ForceMode::VelocityChange:
        // Multiplies by the mass so that the impulse gives the wanted change: (2, 0, 0) on a mass
        // of 4 becomes an impulse of (8, 0, 0), which adds a speed of 2.
        amount *= 1.0f / rigid.getInvMass();
        [[fallthrough]];
    case ForceMode::Impulse:
        rigid.applyImpulse(amount, offset);
        break;
    }
    rigid.activate(true);
}

} // namespace physics_internal

} // namespace eh
