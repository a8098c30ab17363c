#include "drivers/AutoplayScene.h"

#include "player/InputController.h"

#include "platform/Engine.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <vector>

namespace eh::app
{
namespace
{
float MaxScale(const Transform& transform)
{
    const glm::vec3 scale = glm::abs(transform.LossyScale());
    return std::max({scale.x, scale.y, scale.z});
}

Bounds BoxBounds(const Transform& transform, glm::vec3 center, glm::vec3 half)
{
    Bounds bounds;
    for (int corner = 0; corner < 8; ++corner)
    {
        const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                             (corner & 4) ? 1.0f : -1.0f);
        bounds.Add(transform.TransformPoint(center + sign * half));
    }
    return bounds;
}

Bounds ColliderBounds(const Collider& collider)
{
    const Transform& transform = collider.Object().GetTransform();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider))
    {
        return BoxBounds(transform, box->center, box->size * 0.5f);
    }
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider))
    {
        Bounds bounds;
        for (const glm::vec3& vertex : mesh->vertices)
        {
            bounds.Add(transform.TransformPoint(vertex));
        }
        return bounds;
    }
    float radius = 0.5f;
    float height = 0.0f;
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider))
    {
        radius = sphere->radius;
    }
    else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider))
    {
        radius = capsule->radius;
        height = capsule->height;
    }
    else if (const auto* mover = dynamic_cast<const CharacterMover*>(&collider))
    {
        radius = mover->radius;
        height = mover->height;
    }
    const float scaled = radius * MaxScale(transform);
    const float half = std::max(scaled, height * 0.5f * MaxScale(transform));
    const glm::vec3 centre = transform.TransformPoint(collider.center);
    Bounds bounds;
    bounds.Add(centre - glm::vec3(scaled, half, scaled));
    bounds.Add(centre + glm::vec3(scaled, half, scaled));
    return bounds;
}

/// The box around the colliders of `object` (or, when it has none that pass, of the objects
/// below it) that `accept` lets through.
template <class Accept> Bounds CollidersBounds(const SceneObject& object, Accept accept)
{
    Bounds own;
    for (const auto& component : object.Components())
    {
        const auto* collider = dynamic_cast<const Collider*>(component.get());
        if (collider && collider->IsEnabled() && accept(*collider))
        {
            own.Add(ColliderBounds(*collider));
        }
    }
    if (own.Valid())
    {
        return own;
    }
    std::vector<Collider*> below;
    object.GetComponentsInChildren(below);
    Bounds all;
    for (const Collider* collider : below)
    {
        if (collider->IsEnabled() && collider->Object().ActiveInHierarchy() && accept(*collider))
        {
            all.Add(ColliderBounds(*collider));
        }
    }
    return all;
}
} // namespace

/// The object at `path` in the running level, else in the scene that survives loads.
SceneObject* FindObject(const std::string& path)
{
    SceneManager& scenes = Engine::Get().Scenes();
    if (SceneObject* found = FindByPath(scenes.Active(), path))
    {
        return found;
    }
    return FindByPath(scenes.Persistent(), path);
}

bool IsWithin(const SceneObject* object, const SceneObject& ancestor)
{
    for (; object; object = object->Parent())
    {
        if (object == &ancestor)
        {
            return true;
        }
    }
    return false;
}

uint32_t InteractMask()
{
    // As the interactables compute it: a missing layer is -1, which wraps to layer 31.
    const int layer = Engine::Get().Physics().NameToLayer("InteractRaycast");
    return uint32_t{1} << (((layer % 32) + 32) % 32);
}

Bounds ZoneBounds(const SceneObject& object)
{
    return CollidersBounds(object, [](const Collider& c) { return c.isTrigger; });
}

/// Where to aim at a part: the middle of its solid colliders on the interaction layer, else of
/// any solid ones, else its origin.
glm::vec3 AimPointOf(const SceneObject& part)
{
    const int layer = Engine::Get().Physics().NameToLayer("InteractRaycast");
    Bounds bounds = CollidersBounds(part, [layer](const Collider& c)
                                    { return !c.isTrigger && c.Object().layer == layer; });
    if (!bounds.Valid())
    {
        bounds = CollidersBounds(part, [](const Collider& c) { return !c.isTrigger; });
    }
    return bounds.Valid() ? bounds.Center() : part.GetTransform().Position();
}

SceneObject* Player()
{
    return Engine::Get().Scenes().FindWithTag("Player");
}

InputController* PlayerInput()
{
    SceneObject* player = Player();
    return player ? player->GetComponent<InputController>() : nullptr;
}

/// The bottom of the player's capsule (its origin when it has no character mover).
glm::vec3 Feet(const SceneObject& player)
{
    const Transform& transform = player.GetTransform();
    if (const auto* mover = player.GetComponent<CharacterMover>())
    {
        return transform.TransformPoint(mover->center) -
               glm::vec3(0.0f, mover->height * 0.5f, 0.0f);
    }
    return transform.Position();
}

/// Whether the player's capsule overlaps `zone` (its centre within the zone grown by the
/// capsule's size).
bool CapsuleInZone(const SceneObject& player, const Bounds& zone)
{
    const auto* mover = player.GetComponent<CharacterMover>();
    const Transform& transform = player.GetTransform();
    if (!mover)
    {
        return zone.Contains(transform.Position(), glm::vec3(0.0f));
    }
    const glm::vec3 margin(mover->radius, mover->height * 0.5f, mover->radius);
    return zone.Contains(transform.TransformPoint(mover->center), margin);
}

bool Usable(const Joystick* stick)
{
    return stick && stick->IsActiveAndEnabled();
}

} // namespace eh::app
