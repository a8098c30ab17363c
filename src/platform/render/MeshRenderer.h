#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
// Game code reaches the other visible components through this header.
#include "platform/render/Light.h"
#include "platform/render/ParticleEffect.h"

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
/// triangle mesh, in one colour or a library material, or a modelled prop from a glTF file. Its
/// visibility to the main camera calls OnBecameVisible and OnBecameInvisible on its object's
/// components (see RenderWorld).
class MeshRenderer : public Component
{
public:
    using Self = MeshRenderer;
    static void Describe(TypeBuilder<Self>& t);

    PrimitiveShape shape = PrimitiveShape::Box;
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    glm::vec3 size{1.0f}; ///< local size of the primitive
    glm::vec3 offset{0.0f};
    std::vector<glm::vec3> vertices; ///< for Mesh, local
    std::vector<int> indices;        ///< for Mesh, three per triangle
    bool emissive = false;
    /// A modelled prop drawn in place of the primitive: "file.glb#Node", the file relative to the
    /// assets folder; drawn fitted into the box of `size` centred on `offset`, as the primitive
    /// would be. Empty: the primitive.
    std::string mesh;
    /// A surface from the assets' material library ("plaster", "oak_floor" ...) for a primitive,
    /// tinted by `color` and mapped onto its faces at their size, so that its pattern keeps its
    /// scale; empty: plain `color`.
    std::string material;

    /// World-space bounding box centre and half extents (of the primitive, or of the mesh's
    /// vertices; a mesh without vertices is a point at `offset`).
    void Bounds(glm::vec3& centre, glm::vec3& halfExtents) const;
    /// As last reported to its object's components.
    bool IsVisible() const { return visible_; }

    void OnEnable() override;
    void OnDisable() override;
    ~MeshRenderer() override;

private:
    friend class RenderWorld;
    bool visible_ = false;
    bool visibilityKnown_ = false;
    int slot_ = -1; ///< place in the render world's list while enabled
    /// The world box of a primitive, with what it was computed from: the visibility pass asks
    /// every frame, and most renderers stand still.
    struct BoxCache
    {
        bool valid = false;
        uint64_t version = 0;
        PrimitiveShape shape = PrimitiveShape::Box;
        glm::vec3 size{0.0f};
        glm::vec3 offset{0.0f};
        glm::vec3 centre{0.0f};
        glm::vec3 half{0.0f};
    };
    mutable BoxCache box_;
};

} // namespace eh

EH_ENUM(eh::PrimitiveShape, {"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3},
        {"Plane", 4}, {"Mesh", 5})
