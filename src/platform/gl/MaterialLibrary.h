#pragma once

#include "platform/gl/Surface.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace eh::desktop
{

/// A material library entry's factors as library.json gives them.
struct MaterialFactors
{
    float tile = 1.0f;
    float roughness = 1.0f;
};

/// The ranges library.json's numbers must lie in: repeats in metres, and roughness.
inline constexpr float kMinMaterialTile = 0.01f;
inline constexpr float kMaxMaterialTile = 100.0f;
/// The most library.json may hold: the committed one holds well under 1 KiB.
inline constexpr std::size_t kMaxMaterialListBytes = std::size_t{1} << 20;

/// Reads library.json's text; returns false with `error` naming `file` and the entry and field.
[[nodiscard]] bool ParseMaterialList(const std::string& text, const std::string& file,
                                     std::map<std::string, MaterialFactors>& list,
                                     std::string& error);

/// The tiling surfaces that primitives name ("plaster", "oak_floor" ...): the folder's
/// library.json lists each with its repeat in metres and roughness, and NAME_color.jpg,
/// NAME_normal.jpg and NAME_roughness.jpg hold its maps.
class MaterialLibrary
{
public:
    /// Reads the list and uploads every surface. Returns false with `error` naming the file and
    /// the entry on failure (the surfaces read so far stay usable).
    [[nodiscard]] bool Load(const std::filesystem::path& folder, std::string& error);
    /// The surface called `name`, or nullptr.
    const Surface* Find(const std::string& name) const;

private:
    struct Entry
    {
        Texture base;
        Texture normal;
        Texture roughness;
        Surface surface;
    };
    std::map<std::string, std::unique_ptr<Entry>> entries_;
};

} // namespace eh::desktop
