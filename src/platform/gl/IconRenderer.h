#pragma once

#include "platform/gl/GlProgram.h"
#include "platform/gl/Surface.h"

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace eh
{
class Image;
class MeshRenderer;
class SceneManager;
class SceneObject;
} // namespace eh

namespace eh::desktop
{

class GlMesh;

/// One mesh of a prop as the world draws it, placed in the prop's own space.
struct IconPiece
{
    const GlMesh* mesh = nullptr;
    Surface surface;
    glm::mat4 model{1.0f};
    /// Maps the unit cube (-0.5 to 0.5) onto the box the piece fills, for framing.
    glm::mat4 box{1.0f};
};

/// An item's icon: its texture (0: none) and whether a modelled prop drew it, rather than the
/// plain shapes of an item not modelled yet.
struct Icon
{
    uint32_t texture = 0;
    bool modelled = false;
};

/// Item icons made from the items' own props: each prop that a picture shows (`Image::prop`) is
/// drawn once, from a three-quarter view under a soft key light, into a texture of its own with a
/// clear background, and kept for the run. The same mesh drawn by the world and by the bar is
/// what lets a player match an icon to the thing in the room. Needs a current GL context.
class IconRenderer
{
public:
    /// Appends the pieces a mesh renderer draws, placed by `placed` (prop space), to `pieces`;
    /// true when they come from a modelled prop.
    using Gather =
        std::function<bool(const MeshRenderer&, const glm::mat4& placed, std::vector<IconPiece>&)>;

    IconRenderer() = default;
    ~IconRenderer();
    IconRenderer(const IconRenderer&) = delete;
    IconRenderer& operator=(const IconRenderer&) = delete;

    bool Init(bool gles, std::string& error);
    /// Draws the icons of the props shown that have none yet. It binds its own framebuffer and
    /// leaves the framebuffer, viewport and depth state as it found them.
    void Prepare(const SceneManager& scenes, const Gather& gather);
    /// The icon texture of the picture's prop, or of the last prop shown under its sprite when
    /// that object is gone; 0 when there is none (the painter then draws its fallback).
    Icon IconOf(const Image& image) const;

    static constexpr int kSize = 256;

private:
    uint32_t Render(const std::vector<IconPiece>& pieces);

    GlProgram program_;
    uint32_t framebuffer_ = 0;
    uint32_t depth_ = 0;
    std::map<std::string, Icon> icons_;        ///< by the prop's look (IconKey)
    std::map<std::string, Icon> lastBySprite_; ///< for a picture whose prop was destroyed
};

/// What identifies a prop's look: its mesh renderers' meshes, materials, shapes, sizes and colours.
std::string IconKey(const SceneObject& prop);

} // namespace eh::desktop
