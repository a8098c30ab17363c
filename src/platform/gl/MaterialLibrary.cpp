#include "platform/gl/MaterialLibrary.h"

#include "platform/gl/JsonNumber.h"
#include "platform/store/TextFile.h"

#include <nlohmann/json.hpp>
#include <tuple>

namespace eh::desktop
{

bool ParseMaterialList(const std::string& text, const std::string& file,
                       std::map<std::string, MaterialFactors>& list, std::string& error)
{
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object())
    {
        error = file + ": not a JSON object";
        return false;
    }
    list.clear();
    for (const auto& [name, fields] : json.items())
    {
        const std::string where = file + ": " + name;
        if (!fields.is_object())
        {
            error = where + ": needs numbers \"tile\" and \"roughness\"";
            return false;
        }
        const auto tile =
            FloatIn(fields.value("tile", nlohmann::json()), kMinMaterialTile, kMaxMaterialTile);
        const auto roughness = FloatIn(fields.value("roughness", nlohmann::json()), 0.0f, 1.0f);
        if (!tile || !roughness)
        {
            error = where + (tile ? ": \"roughness\" must be a number from 0 to 1"
                                  : ": \"tile\" must be a number of metres from 0.01 to 100");
            return false;
        }
        list[name] = {*tile, *roughness};
    }
    return true;
}

bool MaterialLibrary::Load(const std::filesystem::path& folder, std::string& error)
{
    const std::filesystem::path listPath = folder / "library.json";
    std::string text;
    std::string problem;
    switch (ReadWholeFile(listPath, text, problem, kMaxMaterialListBytes))
    {
    case ReadResult::Missing:
        error = listPath.string() + ": does not exist";
        return false;
    case ReadResult::Failed:
        error = listPath.string() + ": " + problem;
        return false;
    case ReadResult::Read:
        break;
    }
    std::map<std::string, MaterialFactors> list;
    if (!ParseMaterialList(text, listPath.string(), list, error))
        return false;
    for (const auto& [name, factors] : list)
    {
        auto entry = std::make_unique<Entry>();
        for (auto [suffix, texture, srgb] :
             {std::tuple{"_color.jpg", &entry->base, true},
              std::tuple{"_normal.jpg", &entry->normal, false},
              std::tuple{"_roughness.jpg", &entry->roughness, false}})
        {
            Picture picture;
            if (!ReadPng((folder / (name + suffix)).string(), picture, problem))
            {
                error = listPath.string() + ": " + name + ": " + problem;
                return false;
            }
            *texture = Texture(picture, srgb);
        }
        entry->surface.base = &entry->base;
        entry->surface.normal = &entry->normal;
        entry->surface.roughness = &entry->roughness;
        entry->surface.tile = factors.tile;
        entry->surface.roughnessFactor = factors.roughness;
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
