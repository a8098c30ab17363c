#pragma once

#include "platform/gl/Texture.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>

namespace eh::desktop
{

/// Where a level's baked light lies: for each lightmapped box renderer (by object path), the
/// atlas rectangle of each of its six faces (+X, -X, +Y, -Y, +Z, -Z: x, y, width, height in
/// 0..1, y from the image's bottom row), and the lamps baked in.
struct LightmapLayout
{
    using Faces = std::array<glm::vec4, 6>;
    std::string image;
    float range = 1.0f; ///< stored texels hold sqrt(light / range)
    std::map<std::string, Faces> renderers;
    std::set<std::string> lights;
};

/// The most a layout file may hold: the committed ones hold about 30 KiB.
inline constexpr std::size_t kMaxLightmapLayoutBytes = std::size_t{4} << 20;

/// Reads a layout from JSON text; returns false with `error` naming `file` and the entry.
[[nodiscard]] bool ParseLightmapLayout(const std::string& text, const std::string& file,
                                       LightmapLayout& layout, std::string& error);

/// One level's baked light on the GPU: LEVEL.json and its image in the lightmap folder.
class Lightmap
{
public:
    /// Reads `level`'s lightmap from `folder`. A level without one (no LEVEL.json) is not an
    /// error: it loads empty and everything keeps dynamic light. Returns false with `error` when
    /// the files are there but damaged.
    [[nodiscard]] bool Load(const std::filesystem::path& folder, const std::string& level,
                            std::string& error);
    const std::string& Level() const { return level_; }
    /// The face rectangles of the renderer on `path`, or nullptr when it is not lightmapped.
    const LightmapLayout::Faces* Find(const std::string& path) const;
    bool Baked(const std::string& lightPath) const { return layout_.lights.count(lightPath) > 0; }
    float Range() const { return layout_.range; }
    void Bind(int unit) const { texture_.Bind(unit); }

private:
    std::string level_;
    LightmapLayout layout_;
    Texture texture_;
};

} // namespace eh::desktop
