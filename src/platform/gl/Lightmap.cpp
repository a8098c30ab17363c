#include "platform/gl/Lightmap.h"

#include "platform/gl/JsonNumber.h"
#include "platform/gl/Png.h"
#include "platform/store/TextFile.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace eh::desktop
{
namespace
{

bool ReadRectangle(const nlohmann::json& value, glm::vec4& rect)
{
    if (!value.is_array() || value.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
    {
        const auto number = FloatIn(value[i], 0.0f, 1.0f + 1e-5f);
        if (!number)
            return false;
        rect[i] = *number;
    }
    // Inside the atlas and not inside out: a rectangle outside would sample another surface.
    return rect.x >= 0.0f && rect.y >= 0.0f && rect.z > 0.0f && rect.w > 0.0f &&
           rect.x + rect.z <= 1.0f + 1e-5f && rect.y + rect.w <= 1.0f + 1e-5f;
}

} // namespace

bool ParseLightmapLayout(const std::string& text, const std::string& file, LightmapLayout& layout,
                         std::string& error)
{
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.value("image", nlohmann::json()).is_string() ||
        !json.value("range", nlohmann::json()).is_number() ||
        !json.value("renderers", nlohmann::json()).is_object() ||
        !json.value("lights", nlohmann::json()).is_array())
    {
        error = file + ": needs an object with \"image\", \"range\", \"renderers\" and \"lights\"";
        return false;
    }
    layout = {};
    layout.image = json["image"].get<std::string>();
    const auto range = FloatIn(json["range"], 0.0f, std::numeric_limits<float>::max());
    if (!range || *range <= 0.0f)
    {
        error = file + ": \"range\" must be above 0 and within a float's range";
        return false;
    }
    layout.range = *range;
    for (const auto& light : json["lights"])
    {
        if (!light.is_string())
        {
            error = file + ": \"lights\" holds object paths";
            return false;
        }
        layout.lights.insert(light.get<std::string>());
    }
    for (const auto& [path, faces] : json["renderers"].items())
    {
        LightmapLayout::Faces rects{};
        bool ok = faces.is_array() && faces.size() == rects.size();
        for (size_t i = 0; ok && i < rects.size(); ++i)
            ok = ReadRectangle(faces[i], rects[i]);
        if (!ok)
        {
            error = file + ": renderers: " + path +
                    ": needs six rectangles [x, y, width, height] inside 0..1";
            return false;
        }
        layout.renderers.emplace(path, rects);
    }
    return true;
}

bool Lightmap::Load(const std::filesystem::path& folder, const std::string& level,
                    std::string& error)
{
    level_ = level;
    layout_ = {};
    texture_ = {};
    const std::filesystem::path file = folder / (level + ".json");
    std::string text;
    std::string problem;
    switch (ReadWholeFile(file, text, problem, kMaxLightmapLayoutBytes))
    {
    case ReadResult::Missing:
        return true;
    case ReadResult::Failed:
        error = file.string() + ": " + problem;
        return false;
    case ReadResult::Read:
        break;
    }
    LightmapLayout layout;
    if (!ParseLightmapLayout(text, file.string(), layout, error))
        return false;
    Picture picture;
    if (!ReadPng((folder / layout.image).string(), picture, problem))
    {
        error = file.string() + ": image: " + problem;
        return false;
    }
    texture_ = Texture(picture, false);
    layout_ = std::move(layout);
    return true;
}

const LightmapLayout::Faces* Lightmap::Find(const std::string& path) const
{
    const auto found = layout_.renderers.find(path);
    return found == layout_.renderers.end() ? nullptr : &found->second;
}

} // namespace eh::desktop
