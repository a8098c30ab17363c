#pragma once

namespace eh
{

class Scene;

/// The physics world of the running scenes (to be built on Bullet).
class PhysicsWorld
{
public:
    PhysicsWorld();
    ~PhysicsWorld();
    /// One fixed step of `dt` seconds: colliders follow their objects, the world steps, then trigger
    /// and collision callbacks run in scene order.
    void Step(float dt);
    void OnSceneLoaded(Scene& scene);
};

} // namespace eh
