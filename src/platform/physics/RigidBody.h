#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace eh
{

enum class ForceMode
{
    Force,
    Impulse,
    VelocityChange
};

/// A simulated body: the colliders on its object move with it.
class RigidBody : public Component
{
public:
    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;

    glm::vec3 Velocity() const;
    void SetVelocity(glm::vec3 velocity);
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode = ForceMode::Force);
    /// Applies changed flags (gravity, kinematic, mass) made at run time.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    ~RigidBody() override;

    void* worldHandle = nullptr;
};

} // namespace eh
