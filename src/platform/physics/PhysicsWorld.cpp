#include "platform/physics/PhysicsWorld.h"

namespace eh
{

PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float) {}

void PhysicsWorld::OnSceneLoaded(Scene&) {}

} // namespace eh
