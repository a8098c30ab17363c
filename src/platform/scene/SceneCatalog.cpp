/*
 * Reads a folder's manifest into a list of scenes and hands that list to the engine's scene
 * manager together with a build callback. Read collects the problems of all entries before it
 * gives up, and returns a catalog only if it added none. The callback made by Attach reads the
 * chosen scene file, installs it and then tells the listener; it returns false when the file has
 * problems.
 */
#include "platform/scene/SceneCatalog.h"

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavWorld.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/TextFile.h"

#include <nlohmann/json.hpp>

namespace eh
{
namespace
{
using Json = nlohmann::ordered_json;

/// The part of a parser message after its own "parse error at line L, column C: ".
std::string ParserDetail(const std::string& what)
{
    const size_t column = what.find("column ");
    const size_t colon = column == std::string::npos ? column : what.find(": ", column);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Both texts are looked up before giving up, so an entry that is no object reports two problems,
// such as "scenes[2].name" and "scenes[2].file". An unknown key is reported but does not stop the
// entry from being returned; Read notices it by the grown problem list.
std::optional<SceneEntry> ReadEntry(const Json& json, const std::filesystem::path& folder,
                                    const std::string& place, const std::string& file,
                                    std::vector<SceneProblem>& problems)
{
    const auto text = [&](const char* key) -> std::optional<std::string>
    {
        const auto found = json.is_object() ? json.find(key) : json.end();
        if (found == json.end() || !found->is_string() || found->get<std::string>().empty())
        {
            problems.push_back(
                SceneProblem{file, "", place + "." + key, "expected a non-empty text"});
            return std::nullopt;
        }
        return found->get<std::string>();
    };
    const auto name = text("name");
    const auto scene = text("file");
    if (json.is_object())
    {
        for (const auto& [key, value] : json.items())
        {
            if (key != "name" && key != "file")
                problems.push_back(
                    SceneProblem{file, "", place + "." + key, "unknown key (keys: name, file)"});
        }
    }
    if (!name || !scene)
        return std::nullopt;
    // Joining with an absolute path drops the folder, so such a file name is used as it is. The
    // normal form is worked out from the text alone, without looking at the disk.
    return SceneEntry{*name, (folder / *scene).lexically_normal()};
}
} // namespace

std::optional<SceneCatalog> SceneCatalog::Read(const std::filesystem::path& folder,
                                               std::vector<SceneProblem>& problems)
{
    SceneCatalog catalog;
    catalog.manifest_ = folder / "manifest.json";
    const std::string file = catalog.manifest_.string();
    std::string text;
    std::string error;
    const ReadResult result = ReadWholeFile(catalog.manifest_, text, error);
    if (result != ReadResult::Read)
    {
        problems.push_back(
            SceneProblem{file, "", "",
                         result == ReadResult::Missing ? "no such file" : "cannot read: " + error});
        return std::nullopt;
    }
    Json json;
    try
    {
        json = Json::parse(text);
    }
    catch (const Json::parse_error& parseError)
    {
        problems.push_back(SceneProblem{file, DescribePlace(text, parseError.byte), "",
                                        ParserDetail(parseError.what())});
        return std::nullopt;
    }
    catch (const Json::out_of_range&)
    {
        // A number too large for a double: the parser gives no place for it.
        problems.push_back(SceneProblem{file, "", "", "a number is too large"});
        return std::nullopt;
    }
    const auto scenes = json.is_object() ? json.find("scenes") : json.end();
    if (scenes == json.end() || !scenes->is_array() || scenes->empty())
    {
        problems.push_back(SceneProblem{file, "", "scenes", "expected a list of scenes"});
        return std::nullopt;
    }
    // The list may already hold problems of other folders, as in CheckScenes, so success is judged
    // by growth and not by emptiness.
    const size_t before = problems.size();
    for (size_t i = 0; i < scenes->size(); ++i)
    {
        const auto entry =
            ReadEntry((*scenes)[i], folder, "scenes[" + std::to_string(i) + "]", file, problems);
        if (entry)
            catalog.entries_.push_back(*entry);
    }
    // Refusing the whole catalog keeps each index equal to the place in the manifest; a skipped
    // entry would shift the ones after it.
    if (problems.size() != before)
        return std::nullopt;
    return catalog;
}

void SceneCatalog::Attach(Engine& engine, LoadedListener loaded) const
{
    std::vector<std::string> names;
    for (const SceneEntry& entry : entries_)
    {
        names.push_back(entry.name);
    }
    // The entries and the listener are copied, so the catalog may be destroyed after Attach. The
    // engine is captured by reference and must outlive the callback.
    auto build = [entries = entries_, loaded, &engine](int index, Scene& into)
    {
        // The index is not checked here: it must come from the list of names given to SetScenes,
        // which has the same order and length.
        const SceneEntry& entry = entries[static_cast<size_t>(index)];
        SceneData data = ReadSceneFile(entry.file);
        if (!data.Ok())
        {
            for (const SceneProblem& problem : data.problems)
            {
                Log::Error(problem.Text());
            }
            return false;
        }
        // The mesh shipped beside the scene spares a first load the build, when still current.
        engine.Nav().UseBakedFile(BakedNavFileOf(entry.file));
        InstallScene(data, into, engine);
        if (loaded)
            loaded(index, entry.name);
        return true;
    };
    engine.Scenes().SetScenes(std::move(names), std::move(build));
}

} // namespace eh
