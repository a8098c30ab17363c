/*
 * Sets up and takes down the Bullet world, and keeps the layer and gravity settings. Layer names
 * serve lookups only; which pairs collide is decided by the bit matrix that the pair filter reads.
 * A change to that matrix does not touch Bullet's existing pairs directly but raises `refilter`,
 * which the next step acts on.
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

PhysicsWorld::Impl::Impl()
{
    world.setGravity(btVector3(0, -9.81f, 0));
    // Static colliders are moved by hand (Sync) only when their transform changed.
    world.setForceUpdateAllAabbs(false);
    // The filter reads the matrix through this pointer whenever Bullet considers a pair, so it has
    // to be set before any object is added.
    filter.layers = &layers;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
    // Room for the pairs of a busy room up front, so that the first steps with more overlaps
    // than before do not grow the step's lists one at a time.
    constexpr size_t kPairsAtStart = 64;
    overlaps.reserve(kPairsAtStart);
    contacts.reserve(kPairsAtStart);
    seenOverlaps.reserve(kPairsAtStart);
    mergedOverlaps.reserve(kPairsAtStart);
    seenContacts.reserve(kPairsAtStart);
    touching.reserve(kPairsAtStart);
    deliveries.reserve(kPairsAtStart);
    sceneOrder.receivers.reserve(kPairsAtStart);
    // Four numbers for each receiver: scene, root and two levels of children. Deeper objects just
    // make the list grow.
    sceneOrder.keys.reserve(kPairsAtStart * 4);
}

// Objects leave the world before their entries are freed, so Bullet never holds a dangling
// pointer. Clearing `worldHandle` keeps a component that outlives the world from holding a stale
// handle. A collider without an object of its own is part of a body's compound shape and has left
// with that body.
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

// Defined here, where Impl is complete: the unique_ptr could not delete it from the header.
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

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
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    // Names are not checked for duplicates; the lowest index wins.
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
    // Static, so that the reference returned for an index out of range stays valid.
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
    // Both rows are written because Collide reads only the row of its first argument. Clearing 2
    // with 5 removes bit 5 from row 2 and bit 2 from row 5.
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
    // An index out of range counts as colliding.
    return impl_->layers.Collide(a, b);
}

void PhysicsWorld::SetGravity(glm::vec3 gravity)
{
    impl_->world.setGravity(ToBt(gravity));
    // Bullet's own setter passes the value on to active bodies only; this loop reaches the
    // sleeping ones too.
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

int PhysicsWorld::ColliderCount() const
{
    // An object with one collider and a body counts as two.
    return static_cast<int>(impl_->colliders.size() + impl_->bodies.size());
}

} // namespace eh
