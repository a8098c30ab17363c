/*
 * Forwards each call to physics_internal: enabling adds the body to the engine's physics world,
 * and both disabling and destruction remove it.
 */
#include "platform/physics/RigidBody.h"

#include "platform/Engine.h"
#include "platform/physics/PhysicsInternal.h"

namespace eh
{

glm::vec3 RigidBody::Velocity() const
{
    return physics_internal::BodyVelocity(*this);
}

void RigidBody::SetVelocity(glm::vec3 velocity)
{
    physics_internal::SetBodyVelocity(*this, velocity);
}

void RigidBody::AddForce(glm::vec3 force, ForceMode mode)
{
    physics_internal::PushBody(*this, force, nullptr, mode);
}

void RigidBody::AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode)
{
    // The point goes by address because AddForce passes null in its place, so one function serves
    // both forms.
    physics_internal::PushBody(*this, force, &position, mode);
}

void RigidBody::Refresh()
{
    physics_internal::RefreshBody(*this);
}

void RigidBody::OnEnable()
{
    physics_internal::AddBody(Engine::Get().Physics(), *this);
}

void RigidBody::OnDisable()
{
    physics_internal::RemoveBody(*this);
}

RigidBody::~RigidBody()
{
    physics_internal::RemoveBody(*this);
}

} // namespace eh
