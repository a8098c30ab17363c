#pragma once

#include "platform/desktop/Surface.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace eh::desktop
{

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
