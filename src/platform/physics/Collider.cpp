#include "platform/physics/Collider.h"

#include "platform/Engine.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"

namespace eh
{

RigidBody* Collider::AttachedBody() const
{
    return Object().GetComponentInParent<RigidBody>();
}

void Collider::OnEnable()
{
    physics_internal::AddCollider(Engine::Get().Physics(), *this);
}

void Collider::OnDisable()
{
    physics_internal::RemoveCollider(*this, true);
}

Collider::~Collider()
{
    // Destroyed without a disable hook (a scene torn down): leave quietly, no callbacks.
    physics_internal::RemoveCollider(*this, false);
}

void Collider::Refresh()
{
    physics_internal::RefreshCollider(*this);
}

} // namespace eh
