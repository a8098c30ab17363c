/*
 * Enrols a mesh renderer with the engine's render world while it is enabled, and works out the
 * world box that the visibility pass tests against the camera. Bounds builds a local box from the
 * primitive's size or the mesh's vertices, then turns it into an axis-aligned world box. A
 * primitive's result is cached in box_ under everything it was computed from.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/Engine.h"
#include "platform/render/RenderWorld.h"

#include "platform/core/SceneObject.h"

#include <algorithm>

namespace eh
{

void MeshRenderer::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(shape).EH_FIELD(color).EH_FIELD(size).EH_FIELD(offset).EH_FIELD(vertices).EH_FIELD(
        indices);
    t.EH_FIELD(emissive).EH_FIELD(mesh).EH_FIELD(material);
    t.Check(
        [](const MeshRenderer& renderer, CheckReport& report)
        {
            if (renderer.shape != PrimitiveShape::Mesh)
                return;
            if (renderer.indices.size() % 3 != 0)
                report.Problem("indices", "needs three indices per triangle");
            // The sign is tested before the cast, since a negative index cast to size_t would
            // become a huge number.
            const auto outside = [&](int index)
            { return index < 0 || static_cast<size_t>(index) >= renderer.vertices.size(); };
            if (std::any_of(renderer.indices.begin(), renderer.indices.end(), outside))
                report.Problem("indices", "an index names no vertex");
        });
}

void MeshRenderer::OnEnable()
{
    Engine::Get().Render().Add(*this);
}

void MeshRenderer::OnDisable()
{
    Engine::Get().Render().Remove(*this);
}

MeshRenderer::~MeshRenderer()
{
    // A slot of 0 or more means the world's list still points here, so the entry must go before
    // the memory does.
    if (slot_ >= 0 && Engine::Exists())
        Engine::Get().Render().Remove(*this);
}

void MeshRenderer::Bounds(glm::vec3& centre, glm::vec3& halfExtents) const
{
    const uint64_t version = GetTransform().WorldVersion();
    // A mesh's vertices may change in place, so only primitives keep their box.
    const bool primitive = shape != PrimitiveShape::Mesh;
    // The transform's version stands for its matrix; any new field that alters a primitive's box
    // must join this comparison and BoxCache.
    if (primitive && box_.valid && box_.version == version && box_.shape == shape &&
        box_.size == size && box_.offset == offset)
    {
        centre = box_.centre;
        halfExtents = box_.half;
        return;
    }
    glm::vec3 localCentre = offset;
    // A negative size mirrors the shape, yet half extents must not be negative.
    glm::vec3 localHalf = glm::abs(size) * 0.5f;
    if (shape == PrimitiveShape::Mesh)
    {
        localHalf = glm::vec3(0.0f);
        if (!vertices.empty())
        {
            glm::vec3 low = vertices.front();
            glm::vec3 high = vertices.front();
            for (const glm::vec3& vertex : vertices)
            {
                low = glm::min(low, vertex);
                high = glm::max(high, vertex);
            }
            localCentre += (low + high) * 0.5f;
            localHalf = (high - low) * 0.5f;
        }
    }
    // The box of a rotated and scaled box: each world axis gathers the absolute contributions.
    const glm::mat4 toWorld = GetTransform().LocalToWorld();
    centre = glm::vec3(toWorld * glm::vec4(localCentre, 1.0f));
    const glm::mat3 linear{toWorld};
    halfExtents = glm::vec3(0.0f);
    for (int axis = 0; axis < 3; ++axis)
    {
        // A cube of half size 1 turned 45 degrees about Y gets 0.707 from each of two axes, so its
        // X and Z half extents become 1.414.
        halfExtents += glm::abs(linear[axis]) * localHalf[axis];
    }
    if (primitive)
    {
        box_ = {true, version, shape, size, offset, centre, halfExtents};
    }
}

} // namespace eh
