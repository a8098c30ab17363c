#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <glm/glm.hpp>

namespace eh
{

enum class ForceMode
{
    Force,
    Impulse,
    VelocityChange
};

/// A simulated body: the non-trigger colliders on its object and below it (down to another body)
/// move with it, and each physics step writes its position and rotation back to the object. A
/// kinematic body follows its object instead. Velocity and forces act only while it is enabled on
/// an active object.
class RigidBody : public Component
{
public:
    using Self = RigidBody;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    glm::vec3 Velocity() const;
    void SetVelocity(glm::vec3 velocity);
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode = ForceMode::Force);
    /// Applies changed flags (gravity, kinematic, mass, drag) made at run time.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    ~RigidBody() override;

    /// Engine: the physics world's handle for this body (opaque); set while it is in the world.
    void* worldHandle = nullptr;

    static void Describe(TypeBuilder<Self>& t)
    {
        t.EH_FIELD(mass)
            .EH_FIELD(drag)
            .EH_FIELD(angularDrag)
            .EH_FIELD(useGravity)
            .EH_FIELD(isKinematic);
    }
};

} // namespace eh
