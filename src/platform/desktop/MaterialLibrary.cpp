/*
 * Loads the listed surfaces, each with three texture maps, and hands them out by name. Load builds
 * one entry at a time and stores it only when its maps have all been read, so Find never returns a
 * half-filled surface.
 */
#include "platform/desktop/MaterialLibrary.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace eh::desktop
{

bool MaterialLibrary::Load(const std::filesystem::path& folder, std::string& error)
{
    const std::filesystem::path listPath = folder / "library.json";
    std::ifstream in(listPath);
    if (!in)
    {
        error = listPath.string() + ": cannot be read";
        return false;
    }
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_object())
    {
        error = listPath.string() + ": not a JSON object";
        return false;
    }
    for (const auto& [name, fields] : list.items())
    {
        const auto where = listPath.string() + ": " + name;
        // The object test comes first because value() throws on anything else; a missing field
        // becomes null and fails is_number().
        if (!fields.is_object() || !fields.value("tile", nlohmann::json()).is_number() ||
            !fields.value("roughness", nlohmann::json()).is_number())
        {
            error = where + ": needs numbers \"tile\" and \"roughness\"";
            return false;
        }
        // The surface points at textures in its own entry, so the entry lives on the heap and must
        // not be copied or moved.
        auto entry = std::make_unique<Entry>();
        for (auto [suffix, texture, srgb] :
             {std::tuple{"_color.jpg", &entry->base, true},
              std::tuple{"_normal.jpg", &entry->normal, false},
              std::tuple{"_roughness.jpg", &entry->roughness, false}})
        {
            Picture picture;
            std::string problem;
            if (!ReadPng((folder / (name + suffix)).string(), picture, problem))
            {
                error = where + ": " + problem;
                return false;
            }
            *texture = Texture(picture, srgb);
        }
        entry->surface.base = &entry->base;
        entry->surface.normal = &entry->normal;
        entry->surface.roughness = &entry->roughness;
        // Zero or negative repeats become 0.01, which keeps the value usable as a divisor.
        entry->surface.tile = std::max(fields["tile"].get<float>(), 0.01f);
        entry->surface.roughnessFactor = fields["roughness"].get<float>();
        // Loading a name again destroys its former entry, along with any pointer Find gave out for
        // it.
        entries_[name] = std::move(entry);
    }
    return true;
}

const Surface* MaterialLibrary::Find(const std::string& name) const
{
    const auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : &found->second->surface;
}

} // namespace eh::desktop
