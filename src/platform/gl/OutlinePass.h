#pragma once

#include "platform/gl/GlProgram.h"

#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace eh
{
class MeshRenderer;
} // namespace eh

namespace eh::desktop
{

class GlMesh;

/// Outlines the object the player aims at (FocusMark): its meshes' silhouette is marked in the
/// stencil buffer, then the same meshes, pushed outward on screen by a few pixels, are drawn in a
/// warm light colour wherever the silhouette is not, over everything, so the band shows even
/// where furniture hides part of the object. Needs a current GL context with a stencil buffer.
class OutlinePass
{
public:
    using MeshSource = std::function<const GlMesh&(const MeshRenderer&)>;

    bool Init(bool gles, std::string& error);
    ~OutlinePass();
    /// After the opaque world, before see-through surfaces and the interface.
    void Draw(const glm::mat4& viewProjection, glm::ivec2 drawable, const MeshSource& meshes);

private:
    void DrawMeshes(const glm::mat4& viewProjection, const MeshSource& meshes, float pixels);

    GlProgram program_;
};

} // namespace eh::desktop
