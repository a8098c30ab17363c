/*
 * Advances the Bullet world by one step and turns what touches into enter and exit callbacks.
 * Changed Transforms and layers go into Bullet first, the world is stepped, and simulated poses
 * come back. The contact points are then read into two working lists, which are compared with the
 * sorted `overlaps` and `contacts` left by the step before. The differences become deliveries,
 * which are sorted by receiver and sent last. EndOverlaps may shrink those two lists while
 * callbacks run, so each delivery is checked again just before it is sent.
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
#include <span>

namespace eh
{
using namespace physics_internal;

namespace
{

/// Appends to `key` where an object comes in a depth-first walk of the running scenes
/// (persistent scene first): its scene, then its index among the roots and the children on the
/// way down.
void AppendSceneOrderKey(const SceneObject& object, std::vector<size_t>& key)
{
    // The walk goes up from the object, so the numbers are pushed deepest first and this stretch
    // is reversed at the end; `begin` keeps the keys already in the list untouched. A third child
    // of the sixth root in an ordinary scene pushes 2, 5, 1 and ends as 1, 5, 2. Its parent's key,
    // 1, 5, is a prefix of that and so sorts before it.
    const size_t begin = key.size();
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
    // An object in no scene gets 2 and no root index, which puts it after everything that is in a
    // scene.
    key.push_back(persistent ? 0 : scene ? 1 : 2);
    std::reverse(key.begin() + static_cast<std::ptrdiff_t>(begin), key.end());
}

/// Puts the deliveries in the scene order of their receivers, keeping the order of each
/// receiver's own; `order` works in lists kept from step to step, so a warm step allocates
/// nothing.
void SortBySceneOrder(std::vector<Delivery>& deliveries, SceneOrder& order)
{
    if (deliveries.size() < 2)
    {
        return;
    }
    order.receivers.clear();
    order.keys.clear();
    for (const Delivery& delivery : deliveries)
    {
        const bool known = std::any_of(order.receivers.begin(), order.receivers.end(),
                                       [&](const SceneOrder::Receiver& receiver)
                                       { return receiver.object == delivery.object; });
        if (!known)
        {
            // The keys lie end to end in one list. Receivers keep offsets into it and not
            // pointers, since the list may reallocate as it grows.
            const size_t begin = order.keys.size();
            AppendSceneOrderKey(*delivery.object, order.keys);
            order.receivers.push_back({delivery.object, begin, order.keys.size()});
        }
    }
    const auto keyOf = [&](const SceneOrder::Receiver& receiver)
    {
        return std::span<const size_t>(order.keys)
            .subspan(receiver.begin, receiver.end - receiver.begin);
    };
    std::sort(order.receivers.begin(), order.receivers.end(),
              [&](const SceneOrder::Receiver& x, const SceneOrder::Receiver& y)
              {
                  const auto a = keyOf(x);
                  const auto b = keyOf(y);
                  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
              });
    // The receiver's rank first and the place in the list second: a stable order, sorted without
    // the buffer a stable sort takes.
    const size_t count = deliveries.size();
    for (size_t i = 0; i < count; ++i)
    {
        Delivery& delivery = deliveries[i];
        const auto rank =
            static_cast<size_t>(std::find_if(order.receivers.begin(), order.receivers.end(),
                                             [&](const SceneOrder::Receiver& receiver)
                                             { return receiver.object == delivery.object; }) -
                                order.receivers.begin());
        // Multiplying by `count` keeps the ranges of two ranks apart. With deliveries for B, A, B
        // and A ranked before B, the values are 1*3+0=3, 0*3+1=1 and 1*3+2=5: A comes first and
        // the two for B keep their order.
        delivery.order = rank * count + i;
    }
    std::sort(deliveries.begin(), deliveries.end(),
              [](const Delivery& x, const Delivery& y) { return x.order < y.order; });
}

// Walks the components by index and reads the size anew each time, because a hook may add or
// remove components and so invalidate iterators. Both Refs are tested before each call: a hook may
// destroy the receiving object or the other collider, and then `object` or `other` must not be
// touched again.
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

// The colliders are held by Ref, since callbacks sent earlier may destroy them; the plain `object`
// pointer is there for the sort, which runs before those callbacks. `sideA` tells Deliver which of
// the pair's two announced flags belongs to the receiver. Point, normal and velocity are left for
// the caller to fill in.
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

// Drops the pairs and contacts that involve `entry`, so that `overlaps` keeps no pointer to it.
// With `report` set, an exit is made for each side whose enter went out; a side that never heard
// of the overlap hears no end either. The exits are returned and not added to `deliveries`, which
// Dispatch may be walking at that moment. Erasing keeps the rest in key order, as the binary
// searches need.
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
    // A key holds the lower id in its high half and the higher id in its low half, so both halves
    // are compared. Ending a contact makes no event, but a later touch of the same two counts as
    // new.
    std::erase_if(contacts, [&](uint64_t key)
                  { return (key >> 32) == entry.id || (key & 0xFFFFFFFFu) == entry.id; });
    return exits;
}

// ---- The step ----------------------------------------------------------------------------

void PhysicsWorld::Impl::Follow()
{
    // Taken and cleared up front, so one change of the layer matrix costs one round of reinserting
    // the moving followers and the bodies.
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
        // The solver changes velocities when bodies meet, so the speed of approach is saved here,
        // before Detect, for the relative velocity of a collision. Read after the impact, it would
        // be the speed of the rebound.
        body->velocityBefore = ToGlm(body->rigid->getLinearVelocity());
    }
}

void PhysicsWorld::Impl::Detect(float dt)
{
    const bool simulated =
        std::any_of(bodies.begin(), bodies.end(), [](const auto& body) { return body->dynamic; });
    if (simulated)
    {
        // With zero substeps Bullet advances exactly once by `dt`, without saving up time or
        // interpolating poses between steps.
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
        // Bullet derives a kinematic body's velocity from the move between its interpolation
        // transform and its world transform. Keeping the two equal here stops a later simulated
        // step from taking all the motion made in the meantime for the motion of one step.
        body->rigid->setInterpolationWorldTransform(body->rigid->getWorldTransform());
    }
}

void PhysicsWorld::Impl::WriteBack()
{
    for (auto& body : bodies)
    {
        // Bullet does not integrate sleeping bodies, and bodies that are not dynamic are led by
        // their Transform, so neither has a new pose to write.
        if (!body->dynamic || !body->rigid->isActive())
        {
            continue;
        }
        const btTransform& pose = body->rigid->getWorldTransform();
        body->transform->SetPosition(ToGlm(pose.getOrigin()));
        body->transform->SetRotation(ToGlm(pose.getRotation()));
        // Read after both writes, so that the next Follow does not mistake this step's own result
        // for a move made from outside and push it back into Bullet.
        body->version = body->transform->WorldVersion();
    }
}

// Gives the velocity a collider had going into the step. A collider on a body that is not dynamic
// counts as still, even while that body is being moved.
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
            // Bullet's distance is negative when shapes penetrate. A point at 0.005 therefore
            // counts as touching between two solids, while a trigger needs real penetration.
            if (distance >= (trigger ? 0.0f : kTouchDistance))
            {
                continue;
            }
            // For a body, the point's index picks the child of the compound shape, which leads
            // back to the single collider that was touched.
            ColliderEntry* a = Resolve(first, point.m_index0);
            ColliderEntry* b = Resolve(second, point.m_index1);
            if (!a || !b || a == b)
            {
                continue;
            }
            const uint64_t key = PairKey(a->id, b->id);
            if (trigger)
            {
                // Ordered by id, because the manifold may list the two objects either way round,
                // and the announced flags must stay with the same side from step to step.
                const bool aFirst = a->id < b->id;
                seenOverlaps.push_back({key, aFirst ? a : b, aFirst ? b : a});
            }
            else
            {
                // Contacts keep the manifold's order, since the normal points from its second
                // object toward its first.
                seenContacts.push_back({key, a, b, ToGlm(point.getPositionWorldOnB()),
                                        ToGlm(point.m_normalWorldOnB), distance});
            }
        }
    }
    CollectOverlaps();
    CollectContacts();
}

// Merges last step's pairs with those seen now, both sorted by key and free of duplicates. With
// old keys 1, 3 and seen keys 3, 5, pair 1 ends, pair 3 goes on without an event and pair 5
// starts, leaving 3, 5.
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
            // The old record is kept, not the new one, because it carries the announced flags;
            // with them lost, the pair's exit would not be sent.
            merged.push_back(overlaps[i++]);
            ++j;
        }
    }
    // In place before Dispatch runs, since Deliver looks up each enter in `overlaps`. The swap
    // also hands the old storage to the next step.
    overlaps.swap(merged);
}

// Reports pairs that were not touching in the step before; pairs that stopped touching simply drop
// out, without an event. Among points at 0.004 and -0.02 the sort puts -0.02 first, and the later
// ones of the same key are skipped.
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
        // Each side gets the normal pointing toward itself and the other's velocity minus its own.
        // A ball falling at 5 onto a resting floor hears of an upward normal and a relative
        // velocity of 5 upward; the floor gets both reversed.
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
    // Filled in key order, so it can serve the binary searches here and in Deliver without another
    // sort.
    contacts.swap(touching);
}

// Returns null when the pair has ended. The pointer is good only until `overlaps` next changes,
// which a callback may cause.
OverlapPair* PhysicsWorld::Impl::FindOverlap(uint64_t key)
{
    auto at = std::lower_bound(overlaps.begin(), overlaps.end(), key,
                               [](const OverlapPair& pair, uint64_t k) { return pair.key < k; });
    return at != overlaps.end() && at->key == key ? &*at : nullptr;
}

void PhysicsWorld::Impl::Dispatch(std::vector<Delivery>& deliveries)
{
    // The sort follows plain object pointers, so it has to finish before the first callback can
    // destroy one of them. Its shared working lists are done with by then too.
    SortBySceneOrder(deliveries, sceneOrder);
    for (const Delivery& delivery : deliveries)
    {
        Deliver(delivery);
    }
}

// Sends one event to the receiver's object and then to the object of its body, if that is a
// different one. Exits are not looked up, as their pairs have already left `overlaps`.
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
        // Set before the hooks run: if one of them ends the pair, EndOverlaps then knows that this
        // side is owed an exit. The reference must not be used after SendTo, as the list may have
        // changed.
        announced = true;
    }
    else if (delivery.event == Event::CollisionEnter &&
             !std::binary_search(contacts.begin(), contacts.end(), delivery.key))
    {
        return;
    }
    SendTo(receiver->Object(), delivery, *other);
    // The hooks just called may have destroyed either collider, so both Refs are tested again
    // before the body is looked up and told.
    RigidBody* body = delivery.receiver ? receiver->AttachedBody() : nullptr;
    if (body && &body->Object() != &receiver->Object() && delivery.other)
    {
        SendTo(body->Object(), delivery, *other);
    }
}

void PhysicsWorld::Step(float dt)
{
    Impl& w = *impl_;
    w.Follow();
    w.Detect(dt);
    w.WriteBack();
    // The collecting methods only append, so last step's deliveries must go first. Poses are
    // already written back here, which lets callbacks read Transforms as they are after the step.
    w.deliveries.clear();
    w.Collect();
    if (!w.deliveries.empty())
    {
        w.Dispatch(w.deliveries);
    }
}

} // namespace eh
