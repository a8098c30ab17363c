#include "platform/physics/PhysicsWorld.h"

namespace eh
{

struct PhysicsWorld::Impl
{
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float) {}
void PhysicsWorld::OnSceneLoaded(Scene&) {}

} // namespace eh
