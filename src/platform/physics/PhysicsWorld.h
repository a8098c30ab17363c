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

/// Every layer, for query masks.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

/// The physics world of the running scenes, on Bullet. Main thread only.
///
/// Colliders, bodies and character movers join it when enabled and leave it when disabled or
/// destroyed. Trigger enter/exit and collision enter callbacks are buffered during the step and
/// dispatched afterwards in scene order to every component of the objects involved (disabled
/// ones included), inside the hook guard. An overlap that ends because a side was disabled,
/// deactivated or destroyed reports its exit at once, while both colliders still exist.
class PhysicsWorld
{
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One fixed step of `dt` seconds: colliders follow their objects, the world steps, bodies
    /// write their transforms back, then trigger and collision callbacks run in scene order.
    void Step(float dt);
    void OnSceneLoaded(Scene& scene);

    /// Layer names 0..31 ("Default", "InteractRaycast", ...), from the scene data.
    void SetLayerName(int layer, std::string name);
    /// The index of a named layer, or -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    /// The name of `layer`, or "" for an unnamed or out-of-range layer.
    const std::string& LayerToName(int layer) const;
    /// Whether layers `a` and `b` collide (all pairs do unless cleared). Applies to contacts,
    /// trigger overlaps and what a character mover is blocked by; not to queries, which use masks.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    void SetGravity(glm::vec3 gravity);
    glm::vec3 Gravity() const;

    /// The nearest non-trigger collider on `layerMask` along the ray, within `length`. A collider
    /// that contains the origin is not hit. Returns false (and leaves `hit` alone) on a miss.
    bool Raycast(glm::vec3 origin, glm::vec3 direction, float length, uint32_t layerMask,
                 RaycastHit& hit) const;
    /// The nearest non-trigger collider that a sphere of `radius` meets moving along the ray;
    /// colliders that the sphere overlaps where it starts are not hit.
    bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float length,
                    uint32_t layerMask, RaycastHit& hit) const;

    /// Colliders, bodies and movers currently in the world.
    int ColliderCount() const;

    struct Impl;
    Impl& GetImpl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace eh
