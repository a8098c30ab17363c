#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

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
    Mesh,
    Mover ///< the upright capsule of a CharacterMover
};

/// A collision shape on a scene object. It follows its object's transform (position, rotation and
/// scale); a disabled collider or one on an inactive object takes no part. Trigger colliders only
/// report overlaps. It is in the world from its enable hook to its disable hook (or destruction).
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

    /// Engine: the physics world's handle for this collider (opaque); set while it is in the world.
    void* worldHandle = nullptr;
    /// Rebuilds the collision shape after a change of its fields (size, centre, trigger flag)
    /// made at run time. Scale changes of the object are picked up without it.
    void Refresh();

protected:
    template <class T> static void DescribeCollider(TypeBuilder<T>& t)
    {
        t.Field("center", &Collider::center).Field("isTrigger", &Collider::isTrigger);
    }
};

class BoxCollider : public Collider
{
public:
    using Self = BoxCollider;
    glm::vec3 size{1.0f};
    ColliderShape Shape() const override { return ColliderShape::Box; }
    static void Describe(TypeBuilder<Self>& t)
    {
        DescribeCollider(t);
        t.EH_FIELD(size);
    }
};

class SphereCollider : public Collider
{
public:
    using Self = SphereCollider;
    float radius = 0.5f;
    ColliderShape Shape() const override { return ColliderShape::Sphere; }
    static void Describe(TypeBuilder<Self>& t)
    {
        DescribeCollider(t);
        t.EH_FIELD(radius);
    }
};

class CapsuleCollider : public Collider
{
public:
    using Self = CapsuleCollider;
    float radius = 0.5f;
    float height = 2.0f; ///< total height, end caps included
    int direction = 1;   ///< axis of the capsule: 0 x, 1 y, 2 z
    ColliderShape Shape() const override { return ColliderShape::Capsule; }
    static void Describe(TypeBuilder<Self>& t)
    {
        DescribeCollider(t);
        t.EH_FIELD(radius).EH_FIELD(height).EH_FIELD(direction);
    }
};

/// A static triangle mesh in the object's local space. It never moves with a rigid body: on a
/// body's object it stays where it was enabled (and says so in the log).
class MeshCollider : public Collider
{
public:
    using Self = MeshCollider;
    std::vector<glm::vec3> vertices;
    std::vector<int> indices; ///< three per triangle
    ColliderShape Shape() const override { return ColliderShape::Mesh; }
    static void Describe(TypeBuilder<Self>& t)
    {
        DescribeCollider(t);
        t.EH_FIELD(vertices).EH_FIELD(indices);
    }
};

/// What a collision callback receives.
struct Collision
{
    Collider* collider = nullptr; ///< the other collider
    SceneObject* object = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};           ///< pointing from the other collider toward the receiver
    glm::vec3 relativeVelocity{0.0f}; ///< the other's velocity minus the receiver's, before contact
};

} // namespace eh
