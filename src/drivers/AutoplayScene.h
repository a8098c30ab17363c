#pragma once

#include <cfloat>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

class InputController;

namespace eh
{
class Joystick;
class SceneObject;
} // namespace eh

namespace eh::app
{

/// The object at `path` in the running level, else in the scene that survives loads.
SceneObject* FindObject(const std::string& path);

/// Whether `object` is `ancestor` or lies below it.
bool IsWithin(const SceneObject* object, const SceneObject& ancestor);

/// The physics layer mask of the "InteractRaycast" layer, as the interactables compute it.
uint32_t InteractMask();

/// An axis-aligned box in world space.
struct Bounds
{
    glm::vec3 min{FLT_MAX};
    glm::vec3 max{-FLT_MAX};

    void Add(glm::vec3 p)
    {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Add(const Bounds& other)
    {
        if (other.Valid())
        {
            Add(other.min);
            Add(other.max);
        }
    }
    bool Valid() const { return min.x <= max.x; }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec3 p, glm::vec3 margin) const
    {
        return glm::all(glm::greaterThanEqual(p, min - margin)) &&
               glm::all(glm::lessThanEqual(p, max + margin));
    }
};

/// The box around the trigger colliders of `object` (or of the objects below it).
Bounds ZoneBounds(const SceneObject& object);

/// Where to aim at a part: the middle of its solid colliders on the interaction layer, else of
/// any solid ones, else its origin.
glm::vec3 AimPointOf(const SceneObject& part);

/// The active object tagged "Player", or nullptr.
SceneObject* Player();
InputController* PlayerInput();

/// The bottom of the player's capsule (its origin when it has no character mover).
glm::vec3 Feet(const SceneObject& player);

/// Whether the player's capsule overlaps `zone` (its centre within the zone grown by the
/// capsule's size).
bool CapsuleInZone(const SceneObject& player, const Bounds& zone);

/// A stick that is there and takes input.
bool Usable(const Joystick* stick);

} // namespace eh::app
