#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace eh
{

class PhysicsWorld;
class RigidBody;

enum class ColliderShape
{
    Box,
    Sphere,
    Capsule,
    Mesh
};

/// A collision shape on a scene object. It follows its object's transform; a disabled collider or
/// one on an inactive object takes no part. Trigger colliders only report overlaps.
class Collider : public Component
{
public:
    glm::vec3 center{0.0f}; ///< in the object's local space
    bool isTrigger = false;

    virtual ColliderShape Shape() const = 0;
    /// The rigid body on this object or above it, or nullptr for a static collider.
    RigidBody* AttachedBody() const;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

    /// Engine: the physics world's handle for this collider (opaque).
    void* worldHandle = nullptr;
    /// Engine: rebuilds the collision shape after a size change made at run time.
    void Refresh();
};

class BoxCollider : public Collider
{
public:
    glm::vec3 size{1.0f};
    ColliderShape Shape() const override { return ColliderShape::Box; }
};

class SphereCollider : public Collider
{
public:
    float radius = 0.5f;
    ColliderShape Shape() const override { return ColliderShape::Sphere; }
};

class CapsuleCollider : public Collider
{
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1; ///< axis of the capsule: 0 x, 1 y, 2 z
    ColliderShape Shape() const override { return ColliderShape::Capsule; }
};

/// A static triangle mesh (never a trigger, never on a moving body).
class MeshCollider : public Collider
{
public:
    std::vector<glm::vec3> vertices;
    std::vector<int> indices; ///< three per triangle
    ColliderShape Shape() const override { return ColliderShape::Mesh; }
};

/// What a collision callback receives.
struct Collision
{
    Collider* collider = nullptr; ///< the other collider
    SceneObject* object = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 relativeVelocity{0.0f};
};

} // namespace eh
