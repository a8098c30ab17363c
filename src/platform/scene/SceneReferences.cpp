/*
 * Turns textual object paths into objects. RefScope::Resolve picks the scene from the path's
 * prefix and turns a failed lookup into an exception with a message, while FindByPath reports
 * failure through its null result and `matches`. Both rest on CollectAt, which descends one name
 * per level.
 */
#include "platform/scene/SceneJson.h"

#include "platform/core/Scene.h"

#include <array>

namespace eh
{
namespace
{
/// Every object at `path` ("a/b/c") below `level`, stopping at two (enough to tell
/// "ambiguous"); looked up often, so it walks the path's text and allocates nothing.
void CollectAt(const std::vector<std::unique_ptr<SceneObject>>& level, std::string_view path,
               std::array<SceneObject*, 2>& found, int& count)
{
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& object : level)
    {
        if (count >= 2)
            return;
        if (object->name != head)
            continue;
        // Each sibling of the right name is followed. With two roots "a" of which one has a child
        // "b", "a/b" is still unique, while "a" alone is ambiguous.
        if (slash == std::string_view::npos)
            found[static_cast<size_t>(count++)] = object.get();
        else
            CollectAt(object->Children(), path.substr(slash + 1), found, count);
    }
}
} // namespace

namespace scene_json
{
SceneObject& RefScope::Resolve(std::string_view path) const
{
    const bool isTemplate = path.starts_with(kTemplatePrefix);
    // The prefix only selects the scene; FindByPath expects the path without it.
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
    std::array<SceneObject*, 2> found{};
    int count = 0;
    // An empty path counts as no match.
    if (!path.empty())
        CollectAt(scene.Roots(), path, found, count);
    if (matches)
        *matches = count;
    return count == 1 ? found.front() : nullptr;
}

} // namespace eh
