#include "platform/scene/SceneJson.h"

#include "platform/core/Scene.h"

#include <span>

namespace eh
{
namespace
{
std::vector<std::string_view> SplitPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true)
    {
        const size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos)
            return parts;
        start = slash + 1;
    }
}

/// Every object at `parts` below `level`, stopping at two (enough to tell "ambiguous").
void CollectAt(const std::vector<std::unique_ptr<SceneObject>>& level,
               std::span<const std::string_view> parts, std::vector<SceneObject*>& found)
{
    for (const auto& object : level)
    {
        if (found.size() >= 2)
            return;
        if (object->name != parts.front())
            continue;
        if (parts.size() == 1)
            found.push_back(object.get());
        else
            CollectAt(object->Children(), parts.subspan(1), found);
    }
}
} // namespace

namespace scene_json
{
SceneObject& RefScope::Resolve(std::string_view path) const
{
    const bool isTemplate = path.starts_with(kTemplatePrefix);
    const std::string_view inner = isTemplate ? path.substr(kTemplatePrefix.size()) : path;
    int matches = 0;
    SceneObject* found = FindByPath(isTemplate ? templates : objects, inner, &matches);
    if (matches > 1)
        throw SceneDataError("the path " + Quote(path) +
                             " names more than one object; give them different names");
    if (!found)
        throw SceneDataError("the path " + Quote(path) + " names nothing");
    return *found;
}
} // namespace scene_json

SceneObject* FindByPath(const Scene& scene, std::string_view path, int* matches)
{
    std::vector<SceneObject*> found;
    if (!path.empty())
        CollectAt(scene.Roots(), SplitPath(path), found);
    if (matches)
        *matches = static_cast<int>(found.size());
    return found.size() == 1 ? found.front() : nullptr;
}

} // namespace eh
