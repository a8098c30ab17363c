#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eh
{

class Scene;
class Collider;
class SceneObject;

struct RaycastHit
{
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

/// The physics world of the running scenes, on Bullet. Main thread only.
class PhysicsWorld
{
public:
    PhysicsWorld();
    ~PhysicsWorld();

    /// One fixed step of `dt` seconds: colliders follow their objects, the world steps, then
    /// trigger and collision callbacks run in scene order.
    void Step(float dt);
    void OnSceneLoaded(Scene& scene);

    /// Layer names 0..31 ("Default", "InteractRaycast", ...), from the scene data.
    void SetLayerName(int layer, std::string name);
    /// The index of a named layer, or -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    /// Whether layers `a` and `b` collide (all pairs do unless cleared).
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    /// The nearest non-trigger collider on `layerMask` along the ray, within `length`.
    bool Raycast(glm::vec3 origin, glm::vec3 direction, float length, uint32_t layerMask,
                 RaycastHit& hit);
    /// The nearest non-trigger collider that a sphere of `radius` meets moving along the ray.
    bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float length,
                    uint32_t layerMask, RaycastHit& hit);

    struct Impl;
    Impl& GetImpl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace eh
