#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace eh
{

enum class PrimitiveShape
{
    Box,
    Sphere,
    Capsule,
    Cylinder,
    Plane,
    Mesh
};

/// What an object looks like: a primitive of its local unit size scaled by its transform, or a
/// triangle mesh, in one colour. Its visibility to the main camera calls OnBecameVisible and
/// OnBecameInvisible on its object's components.
class MeshRenderer : public Component
{
public:
    PrimitiveShape shape = PrimitiveShape::Box;
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    glm::vec3 size{1.0f}; ///< local size of the primitive
    glm::vec3 offset{0.0f};
    std::vector<glm::vec3> vertices; ///< for Mesh
    std::vector<int> indices;
    bool emissive = false;

    /// World-space bounding box centre and half extents.
    void Bounds(glm::vec3& centre, glm::vec3& halfExtents) const;
    bool IsVisible() const { return visible_; }

private:
    friend class RenderWorld;
    bool visible_ = false;
    bool visibilityKnown_ = false;
};

enum class LightType
{
    Directional,
    Point,
    Spot
};

class Light : public Component
{
public:
    LightType type = LightType::Point;
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
};

/// A particle effect: a burst of small coloured particles while playing.
class ParticleEffect : public Component
{
public:
    glm::vec4 color{1.0f, 0.9f, 0.6f, 1.0f};
    float duration = 1.0f;
    int count = 24;
    float speed = 1.5f;
    bool loop = false;
    bool playOnAwake = true;

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    float Elapsed() const { return elapsed_; }

    void OnEnable() override;
    void Update() override;

private:
    bool playing_ = false;
    float elapsed_ = 0.0f;
};

} // namespace eh
