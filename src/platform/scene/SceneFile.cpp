#include "platform/scene/SceneFile.h"

#include "platform/scene/SceneJson.h"

#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/scene/ParsedFiles.h"
#include "platform/scene/QuickJson.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/TextFile.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>

namespace eh
{
namespace
{
using namespace scene_json;

constexpr int kLayerCount = 32;
constexpr size_t kMaxIncludeDepth = 16;
/// What one scene may pull in with all its includes, so that files including each other many
/// times over cannot make a load read without end.
constexpr size_t kMaxSceneFiles = 256;
constexpr size_t kMaxSceneBytes = kMaxFileBytes;
/// About what 64 MiB of scene text as the game writes it holds (22 bytes a value); their trees
/// take some 200 MiB.
constexpr size_t kMaxSceneValues = size_t{3} << 20;
/// Deeper object trees are refused, so that a malformed file cannot exhaust the stack.
constexpr int kMaxObjectDepth = 256;

/// How many values the JSON `text` holds (exactly, when it is valid), counted without parsing
/// it: the top one, and in each array or object one more than the commas between its members.
size_t CountValues(std::string_view text)
{
    size_t values = 1;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == ',')
            ++values;
        else if (c == '[' || c == '{')
        {
            const size_t next = text.find_first_not_of(" \t\r\n", i + 1);
            values += next != std::string_view::npos && text[next] != ']' && text[next] != '}';
        }
    }
    return values;
}

/// One parsed file of the include tree, kept for the second pass.
struct Document
{
    std::filesystem::path file;
    // Shared and const, because the same tree may also be held by the store behind FindParsed and
    // KeepParsed; nothing here may modify it.
    std::shared_ptr<const Json> tree;

    const Json& json() const { return *tree; }
};

/// A component created in the first pass, whose fields are read in the second.
struct PendingComponent
{
    Component* component;
    const TypeInfo* type;
    // Points into the tree that the document keeps alive, so it is valid as long as the document
    // is.
    const Json* json;
    const Document* document;
    bool isTemplate;
};

std::string ObjectPlace(const SceneObject& object, bool isTemplate)
{
    return (isTemplate ? std::string(kTemplatePrefix) : std::string()) + object.Path();
}

/// The argument kind an animation event's `argument` stands for: the first four listener kinds.
std::optional<ArgKind> EventArg(int kind)
{
    // The range is tested before the cast, so a number from a file never becomes an ArgKind
    // outside None to String.
    if (kind < 0 || kind > static_cast<int>(ArgKind::String))
        return std::nullopt;
    return static_cast<ArgKind>(kind);
}

// The words fit the sentence "takes ... argument", as in "takes no argument" or "takes an int
// argument". The return after the switch covers a value that is none of the enumerators.
const char* ArgName(ArgKind kind)
{
    switch (kind)
    {
    case ArgKind::None:
        return "no";
    case ArgKind::Bool:
        return "a bool";
    case ArgKind::Int:
        return "an int";
    case ArgKind::Float:
        return "a float";
    case ArgKind::String:
        return "a text";
    case ArgKind::Object:
        return "an object";
    }
    return "an unknown";
}

// Ends a sentence such as "the listener gives none", where the "no" of ArgName would not read
// well.
const char* GivenName(ArgKind kind)
{
    return kind == ArgKind::None ? "none" : ArgName(kind);
}

/// Whether an operation taking `wanted` can be called with `given` (numbers convert; an object
/// argument may be empty).
bool ArgFits(ArgKind wanted, ArgKind given)
{
    // An operation that wants nothing accepts whatever is given. Int for Float fits and so does
    // Float for Int, but Int for String or Bool does not. Nothing given for an Object fits, while
    // nothing given for an Int is refused.
    const auto number = [](ArgKind kind) { return kind == ArgKind::Int || kind == ArgKind::Float; };
    return wanted == ArgKind::None || wanted == given || (number(wanted) && number(given)) ||
           (wanted == ArgKind::Object && given == ArgKind::None);
}

/// Reads one scene file and its includes into a SceneData.
class SceneReader
{
public:
    // Keeps a reference to the data and a scope over its two scenes, so the data must outlive the
    // reader and stay where it is while reading.
    explicit SceneReader(SceneData& data) : data_(data), scope_{data.Objects(), data.Templates()} {}

    void Read(const std::filesystem::path& file, std::optional<std::string_view> text)
    {
        data_.file = file;
        data_.settings.folder = file.parent_path();
        std::vector<std::filesystem::path> stack;
        Gather(file, text, stack);
        data_.files.assign(gathered_.begin(), gathered_.end());
        for (const Document& document : documents_)
            ReadSettings(document);
        for (const Document& document : documents_)
            ReadRoots(document);
        for (PendingComponent& pending : pending_)
            ReadFields(pending);
        for (PendingComponent& pending : pending_)
            CheckOperations(pending);
        if (data_.problems.empty())
            CheckNavigation();
    }

private:
    /// The mesh the scene would build at load, against the build's budgets: a scene that reads
    /// without problems also builds.
    void CheckNavigation()
    {
        // A scene without a "navigation" section is tested with the default NavSettings.
        for (const NavBuildProblem& problem :
             CheckNavBuild(data_.Objects(), data_.settings.navigation.value_or(NavSettings{})))
        {
            // A problem tied to an object is placed at that object. One about the build as a whole
            // is placed in the last file that had a "navigation" section, or in the main file if
            // none had.
            if (problem.object)
                Problem(FileOf(*problem.object), ObjectPlace(*problem.object, false), problem.field,
                        problem.message);
            else
                Problem(navigationFile_.empty() ? data_.file : navigationFile_, "", problem.field,
                        problem.message);
        }
    }

    /// The file whose "objects" section holds `object`'s root.
    const std::filesystem::path& FileOf(const SceneObject& object) const
    {
        // Only roots are entered in rootFiles_, so the search climbs to the root first. Children
        // always come from the file of their root, because an include adds whole roots and not
        // parts of a tree.
        const SceneObject* root = &object;
        while (root->Parent())
            root = root->Parent();
        const auto found = rootFiles_.find(root);
        return found == rootFiles_.end() ? data_.file : found->second;
    }

    void Problem(const std::filesystem::path& file, std::string object, std::string field,
                 std::string message)
    {
        data_.problems.push_back(
            SceneProblem{file.string(), std::move(object), std::move(field), std::move(message)});
    }

    /// Parses `file` and, depth first, the files it includes; included files come first.
    void Gather(const std::filesystem::path& file, std::optional<std::string_view> text,
                std::vector<std::filesystem::path>& stack)
    {
        FileText content;
        gathered_.insert(file);
        const bool fromDisk = !text;
        // Counted as the files are read: a file beyond what the scene has left is not read at all.
        const size_t bytesLeft = kMaxSceneBytes - bytesRead_;
        if (fromDisk)
        {
            if (!ReadFromDisk(file, bytesLeft, content))
                return;
            text = content.text;
        }
        if (text->size() > bytesLeft)
            return RefuseScene(file, TooLarge());
        // The parse trees, not the text, are most of a load's memory: a small file of empty
        // arrays gives a tree fifty times its size.
        const size_t values = CountValues(*text);
        if (values > kMaxSceneValues - valuesRead_)
            return RefuseScene(file, "hold more than " + std::to_string(kMaxSceneValues) +
                                         " JSON values");
        bytesRead_ += text->size();
        valuesRead_ += values;
        Document document{file, fromDisk ? FindParsed(file, *text) : nullptr};
        if (!document.tree)
        {
            try
            {
                auto plain = ParsePlainJson(*text);
                document.tree = std::make_shared<const Json>(
                    plain ? std::move(*plain) : Json::parse(text->begin(), text->end()));
            }
            catch (const Json::parse_error& error)
            {
                Problem(file, DescribePlace(*text, error.byte), "", ParserDetail(error.what()));
                return;
            }
            if (fromDisk)
                KeepParsed(file, *text, document.tree);
        }
        if (!document.json().is_object())
        {
            Problem(file, "", "", "a scene file holds one JSON object, " + Got(document.json()));
            return;
        }
        stack.push_back(file);
        GatherIncludes(document, stack);
        stack.pop_back();
        documents_.push_back(std::move(document));
    }

    static std::string TooLarge()
    {
        return "are larger than the limit of " + std::to_string(kMaxSceneBytes >> 20) + " MiB";
    }

    /// Reads an included file within what the scene has left; false (reported) when it cannot.
    bool ReadFromDisk(const std::filesystem::path& file, size_t bytesLeft, FileText& content)
    {
        content = ReadFileText(file, bytesLeft);
        std::error_code sizeError;
        if (content.overBudget && std::filesystem::file_size(file, sizeError) > kMaxFileBytes)
            content.error =
                "is larger than the limit of " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        else if (content.overBudget)
        {
            RefuseScene(file, TooLarge());
            return false;
        }
        if (content.result == ReadResult::Read)
            return true;
        Problem(file, "", "",
                content.result == ReadResult::Missing ? "no such file"
                                                      : "cannot read: " + content.error);
        return false;
    }

    /// Stops gathering: the scene's files together are beyond what a scene may be.
    void RefuseScene(const std::filesystem::path& file, const std::string& why)
    {
        Problem(file, "", "", "the files of the scene together " + why);
        refused_ = true;
    }

    void GatherIncludes(const Document& document, std::vector<std::filesystem::path>& stack)
    {
        const auto includes = document.json().find("include");
        if (includes == document.json().end())
            return;
        if (!includes->is_array())
        {
            Problem(document.file, "", "include", "expected an array of file names");
            return;
        }
        for (size_t i = 0; i < includes->size() && !refused_; ++i)
        {
            const Json& name = (*includes)[i];
            const std::string place = "include[" + std::to_string(i) + "]";
            if (!name.is_string())
            {
                Problem(document.file, "", place, "expected a file name, " + Got(name));
                continue;
            }
            const auto included =
                (document.file.parent_path() / name.get<std::string>()).lexically_normal();
            if (std::find(stack.begin(), stack.end(), included) != stack.end())
            {
                Problem(document.file, "", place, "includes itself: " + included.string());
                continue;
            }
            if (gathered_.contains(included))
                continue; // already part of the scene; a second copy would add nothing
            if (stack.size() >= kMaxIncludeDepth)
            {
                Problem(document.file, "", place,
                        "includes nest deeper than " + std::to_string(kMaxIncludeDepth) + " files");
                continue;
            }
            if (gathered_.size() >= kMaxSceneFiles)
            {
                Problem(document.file, "", place,
                        "the scene pulls in more than " + std::to_string(kMaxSceneFiles) +
                            " files");
                return;
            }
            Gather(included, std::nullopt, stack);
        }
    }

    void ReadSettings(const Document& document)
    {
        // Sections handled elsewhere, such as "include" and "objects", are listed too, since a key
        // missing here is reported as unknown.
        static const std::vector<std::string> sections = {"include",    "layers",    "sounds",
                                                          "navigation", "templates", "objects"};
        for (const auto& [key, value] : document.json().items())
        {
            if (std::find(sections.begin(), sections.end(), key) == sections.end())
                Problem(document.file, "", key,
                        "unknown section (sections: include, layers, sounds, navigation, "
                        "templates, objects)");
        }
        if (auto layers = document.json().find("layers"); layers != document.json().end())
            ReadLayers(document, *layers);
        if (auto sounds = document.json().find("sounds"); sounds != document.json().end())
            ReadSounds(document, *sounds);
        if (auto navigation = document.json().find("navigation");
            navigation != document.json().end())
        {
            // A later document replaces the file noted by an earlier one, so a problem of the
            // whole mesh points at the section read last, whose values win.
            navigationFile_ = document.file;
            ReadNavigation(document, *navigation);
        }
    }

    void ReadLayers(const Document& document, const Json& layers)
    {
        if (!layers.is_object())
        {
            Problem(document.file, "", "layers", "expected an object of layer names and indexes");
            return;
        }
        for (const auto& [name, index] : layers.items())
        {
            if (!index.is_number_integer() || index.get<long long>() < 0 ||
                index.get<long long>() >= kLayerCount)
            {
                Problem(document.file, "", "layers." + name,
                        "expected a layer index from 0 to 31, " + Got(index));
                continue;
            }
            auto& table = data_.settings.layers;
            std::erase_if(table, [&name = name](const auto& entry) { return entry.first == name; });
            table.emplace_back(name, index.get<int>());
        }
    }

    /// Reads one number or text member of a settings object into `out`; reports a wrong type.
    template <class T>
    void ReadSetting(const Document& document, const std::string& place, const Json& value, T& out)
    {
        // Supports text and int; any other T is read as a float. On a problem, out is left alone
        // and keeps the value it had, such as a default or one from an included file.
        if constexpr (std::is_same_v<T, std::string>)
        {
            if (value.is_string())
            {
                out = value.get<std::string>();
                return;
            }
            Problem(document.file, "", place, "expected a text, " + Got(value));
        }
        else if constexpr (std::is_same_v<T, int>)
        {
            if (const auto number = value.is_number_integer() ? WholeInt(value) : std::nullopt)
            {
                out = *number;
                return;
            }
            // An integer that does not fit into an int gets the out-of-range message, and a value
            // that is no integer at all gets the type message.
            Problem(document.file, "", place,
                    value.is_number_integer() ? OutOfRange(value)
                                              : "expected an integer, " + Got(value));
        }
        else
        {
            if (const auto number = FiniteFloat(value))
            {
                out = *number;
                return;
            }
            Problem(document.file, "", place,
                    value.is_number() ? OutOfRange(value) : "expected a number, " + Got(value));
        }
    }

    void ReadSounds(const Document& document, const Json& sounds)
    {
        if (!sounds.is_array())
        {
            Problem(document.file, "", "sounds", "expected an array of sound clips");
            return;
        }
        for (size_t i = 0; i < sounds.size(); ++i)
        {
            const Json& entry = sounds[i];
            const std::string place = "sounds[" + std::to_string(i) + "]";
            // Clips replace each other by name, so an entry without one is skipped as a whole. A
            // wrong value in another field is reported but leaves the rest of the clip in place.
            if (!entry.is_object() || !entry.contains("name"))
            {
                Problem(document.file, "", place, "expected an object with a \"name\"");
                continue;
            }
            // Fields the entry leaves out keep the defaults of SoundClipInfo. A relative file ends
            // up relative to the main scene's folder: with the scene in "levels" and an include in
            // "levels/common", "hit.wav" is stored as "common/hit.wav".
            SoundClipInfo clip;
            for (const auto& [key, value] : entry.items())
            {
                const std::string at = place + "." + key;
                if (key == "name")
                    ReadSetting(document, at, value, clip.name);
                else if (key == "file")
                    ReadSetting(document, at, value, clip.file);
                else if (key == "synth")
                    ReadSetting(document, at, value, clip.synth);
                else if (key == "frequency")
                    ReadSetting(document, at, value, clip.frequency);
                else if (key == "length")
                    ReadSetting(document, at, value, clip.length);
                else if (key == "volume")
                    ReadSetting(document, at, value, clip.volume);
                else
                    Problem(document.file, "", at,
                            "unknown field (fields: name, file, synth, frequency, length, volume)");
            }
            // A file named in an included file lies beside that file.
            if (!clip.file.empty() && std::filesystem::path(clip.file).is_relative())
                clip.file = (document.file.parent_path() / clip.file)
                                .lexically_relative(data_.settings.folder)
                                .string();
            auto& table = data_.settings.sounds;
            // A clip of the same name from an earlier document or entry gives way to this one as a
            // whole; fields are not merged.
            std::erase_if(table,
                          [&](const SoundClipInfo& known) { return known.name == clip.name; });
            table.push_back(std::move(clip));
        }
    }

    void ReadNavigation(const Document& document, const Json& navigation)
    {
        if (!navigation.is_object())
        {
            Problem(document.file, "", "navigation", "expected an object of mesh settings");
            return;
        }
        NavSettings& settings =
            data_.settings.navigation.emplace(data_.settings.navigation.value_or(NavSettings{}));
        static const std::vector<std::pair<const char*, float NavSettings::*>> floats = {
            {"cellSize", &NavSettings::cellSize},
            {"cellHeight", &NavSettings::cellHeight},
            {"agentHeight", &NavSettings::agentHeight},
            {"agentRadius", &NavSettings::agentRadius},
            {"agentMaxClimb", &NavSettings::agentMaxClimb},
            {"agentMaxSlope", &NavSettings::agentMaxSlope},
            {"regionMinSize", &NavSettings::regionMinSize},
            {"regionMergeSize", &NavSettings::regionMergeSize},
            {"edgeMaxLength", &NavSettings::edgeMaxLength},
            {"edgeMaxError", &NavSettings::edgeMaxError},
            {"detailSampleDistance", &NavSettings::detailSampleDistance},
            {"detailSampleMaxError", &NavSettings::detailSampleMaxError}};
        for (const auto& [key, value] : navigation.items())
        {
            const std::string at = "navigation." + key;
            if (key == "vertsPerPoly")
            {
                ReadSetting(document, at, value, settings.vertsPerPoly);
                continue;
            }
            const auto member =
                std::find_if(floats.begin(), floats.end(),
                             [&key = key](const auto& entry) { return key == entry.first; });
            if (member == floats.end())
                Problem(document.file, "", at, "unknown navigation setting");
            else
                ReadSetting(document, at, value, settings.*(member->second));
        }
    }

    void ReadRoots(const Document& document)
    {
        for (const char* section : {"templates", "objects"})
        {
            const auto list = document.json().find(section);
            if (list == document.json().end())
                continue;
            const bool isTemplate = std::string_view(section) == "templates";
            Scene& scene = isTemplate ? data_.Templates() : data_.Objects();
            if (!list->is_array())
            {
                Problem(document.file, "", section, "expected an array of objects");
                continue;
            }
            for (size_t i = 0; i < list->size(); ++i)
            {
                // ReadObject may refuse an object and add no root. Comparing the count keeps such
                // a case from assigning this file to the root created before it.
                const size_t before = scene.Roots().size();
                ReadObject(document, (*list)[i], scene, nullptr, isTemplate,
                           std::string(section) + "[" + std::to_string(i) + "]");
                if (scene.Roots().size() > before)
                    rootFiles_[scene.Roots().back().get()] = document.file;
            }
        }
    }

    /// First pass: the object, its transform, its components (fields not yet read), its children.
    void ReadObject(const Document& document, const Json& json, Scene& scene, SceneObject* parent,
                    bool isTemplate, const std::string& where)
    {
        // Only a problem needs the place of an object not yet named: build it then.
        const auto unnamed = [&]
        {
            // A nested object is placed by its parent, as in "Room/Door: children[2]", and a root
            // just by its section, as in "objects[0]".
            const std::string parentPlace = parent ? ObjectPlace(*parent, isTemplate) : "";
            return parentPlace.empty() ? where : parentPlace + ": " + where;
        };
        // Depth is counted by climbing from the parent: a root has 0, its child 1. Depths up to
        // 255 pass, and an object at 256 is refused together with everything below it.
        int depth = 0;
        for (const SceneObject* above = parent; above; above = above->Parent())
            ++depth;
        if (depth >= kMaxObjectDepth)
        {
            Problem(document.file, unnamed(), "",
                    "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            return;
        }
        if (!json.is_object())
        {
            Problem(document.file, unnamed(), "", "expected an object, " + Got(json));
            return;
        }
        const auto name = json.find("name");
        // A wrong type is told apart from a missing or empty name, so the two get different
        // messages. In each case the object is not created, and its children are not read either.
        if (name != json.end() && !name->is_string())
        {
            Problem(document.file, unnamed(), "name", "expected a text, " + Got(*name));
            return;
        }
        if (name == json.end() || name->get<std::string>().empty())
        {
            Problem(document.file, unnamed(), "name", "every object needs a non-empty name");
            return;
        }
        const std::string text = name->get<std::string>();
        // Paths join names with '/', and '@' begins the prefix that marks template places, so
        // either one in a name would make a path ambiguous.
        if (text.find('/') != std::string::npos || text.starts_with('@'))
        {
            Problem(document.file, unnamed(), "name",
                    "the name " + Quote(text) + " may not contain '/' or begin with '@'");
            return;
        }
        // Created before its other keys are read, so their problems can give its path. A bad key
        // is reported and leaves its setting at the default, but the object stays.
        SceneObject& object = parent ? parent->AddChild(text) : scene.CreateObject(text);
        const std::string place = ObjectPlace(object, isTemplate);
        for (const auto& [key, value] : json.items())
        {
            ReadObjectKey(document, scene, object, place, key, value, isTemplate);
        }
    }

    void ReadObjectKey(const Document& document, Scene& scene, SceneObject& object,
                       const std::string& place, const std::string& key, const Json& value,
                       bool isTemplate)
    {
        const auto problem = [&](const std::string& message)
        { Problem(document.file, place, key, message); };
        Transform& transform = object.GetTransform();
        // Already used by ReadObject to create the object; without this line the key would be
        // reported as unknown.
        if (key == "name")
            return;
        if (key == "tag")
        {
            if (value.is_string())
                object.tag = value.get<std::string>();
            else
                problem("expected a text, " + Got(value));
        }
        else if (key == "layer")
            ReadLayer(object, value, problem);
        else if (key == "active")
        {
            if (value.is_boolean())
                object.SetActive(value.get<bool>());
            else
                problem("expected true or false, " + Got(value));
        }
        else if (key == "position" || key == "scale")
        {
            // Nothing comes back unless the value is a list of exactly 3 usable numbers, so a
            // vector is set as a whole or not at all.
            const auto vector = Numbers(value, 3);
            if (!vector)
                problem(NumbersProblem(value, 3));
            else if (key == "position")
                transform.SetLocalPosition({(*vector)[0], (*vector)[1], (*vector)[2]});
            else
                transform.SetLocalScale({(*vector)[0], (*vector)[1], (*vector)[2]});
        }
        else if (key == "rotation")
            ReadRotation(transform, value, problem);
        else if (key == "components")
            ReadComponents(document, object, place, value, isTemplate);
        else if (key == "children")
        {
            if (!value.is_array())
            {
                problem("expected an array of objects, " + Got(value));
                return;
            }
            // Children recurse through ReadObject into the same scene, with this object as parent
            // and their index as the place for problems before they have a name.
            for (size_t i = 0; i < value.size(); ++i)
                ReadObject(document, value[i], scene, &object, isTemplate,
                           "children[" + std::to_string(i) + "]");
        }
        else
            problem("unknown key (keys: name, tag, layer, active, position, rotation, scale, "
                    "components, children)");
    }

    template <class Report> void ReadLayer(SceneObject& object, const Json& value, Report& problem)
    {
        if (value.is_number_integer())
        {
            // Compared as long long before the cast to int, so a number outside the range of int
            // cannot wrap into 0 to 31.
            const auto index = value.get<long long>();
            if (index >= 0 && index < kLayerCount)
                object.layer = static_cast<int>(index);
            else
                problem("a layer index is 0 to 31, " + Got(value));
            return;
        }
        if (!value.is_string())
        {
            problem("expected a layer name or index, " + Got(value));
            return;
        }
        const auto name = value.get<std::string>();
        // "Default" means layer 0 without an entry in "layers", and an entry of that name is not
        // consulted here. Other names may come from any document, since the settings of all of
        // them are read before the first object.
        const int index = name == "Default" ? 0 : data_.settings.LayerIndex(name);
        if (index < 0)
            problem("no layer is named " + Quote(name) + " in the \"layers\" section");
        else
            object.layer = index;
    }

    template <class Report>
    void ReadRotation(Transform& transform, const Json& value, Report& problem)
    {
        // The number of values decides the form: 3 are Euler angles in degrees, 4 a quaternion.
        if (auto euler = Numbers(value, 3))
        {
            transform.SetLocalEulerAngles({(*euler)[0], (*euler)[1], (*euler)[2]});
            return;
        }
        auto xyzw = Numbers(value, 4);
        if (!xyzw)
        {
            // True when the shape is right but Numbers still refused it, so the trouble lies in
            // one of the numbers and NumbersProblem explains it. Otherwise the message names the
            // two accepted forms.
            const bool numbers = value.is_array() && (value.size() == 3 || value.size() == 4) &&
                                 std::all_of(value.begin(), value.end(),
                                             [](const Json& entry) { return entry.is_number(); });
            problem(numbers ? NumbersProblem(value, value.size())
                            : "expected 3 Euler angles in degrees or a quaternion x, y, z, w, " +
                                  Got(value));
            return;
        }
        // In double: the squares of large float components would overflow to infinity.
        const glm::dquat exact((*xyzw)[3], (*xyzw)[0], (*xyzw)[1], (*xyzw)[2]);
        const double length = glm::length(exact);
        // A quaternion this short has no usable direction, and dividing by its length would give
        // infinite or meaningless parts.
        if (length < 1e-6)
        {
            problem("a rotation quaternion cannot be zero");
            return;
        }
        // Exact unit quaternions stay bit for bit, so that saved scenes read back unchanged.
        glm::quat rotation(exact);
        // The values 0, 0, 0, 2 have length 2 and become 0, 0, 0, 1. A length within 1e-6 of 1 is
        // taken as already normalised, since rounding to float alone causes such a difference.
        if (std::abs(length - 1.0) > 1e-6)
            rotation = glm::quat(exact / length);
        transform.SetLocalRotation(rotation);
    }

    void ReadComponents(const Document& document, SceneObject& object, const std::string& place,
                        const Json& list, bool isTemplate)
    {
        if (!list.is_array())
        {
            Problem(document.file, place, "components", "expected an array, " + Got(list));
            return;
        }
        for (size_t i = 0; i < list.size(); ++i)
        {
            const Json& json = list[i];
            const std::string at = "components[" + std::to_string(i) + "]";
            // The end iterator stands in for a value that is no object, and the condition below
            // tests is_object first, so typeName is not read through in that case.
            const auto typeName = json.is_object() ? json.find("component") : json.end();
            if (!json.is_object() || typeName == json.end() || !typeName->is_string())
            {
                Problem(document.file, place, at,
                        "expected an object with a \"component\" type name");
                continue;
            }
            const std::string name = typeName->get<std::string>();
            const TypeInfo* type = Registry::Get().Find(name);
            // A name may be registered for a plain type as well. Such a type has no create
            // function, so it must be turned away before the call below.
            if (!type || !type->isComponent)
            {
                Problem(document.file, place, name,
                        type ? "is not a component type" : "unknown component type");
                continue;
            }
            auto component = type->create();
            // Read here and not with the fields, because "enabled" belongs to every component and
            // is not part of the type's described fields.
            if (auto enabled = json.find("enabled"); enabled != json.end())
            {
                if (enabled->is_boolean())
                    component->SetEnabled(enabled->get<bool>());
                else
                    Problem(document.file, place, name + ".enabled",
                            "expected true or false, " + Got(*enabled));
            }
            Component& attached = object.Attach(std::move(component), type->hooks, type);
            // The fields wait for the second pass. The stored pointers stay good: the object now
            // owns the component, the JSON lies in the document's tree, and documents_ no longer
            // changes once Gather is done.
            pending_.push_back(PendingComponent{&attached, type, &json, &document, isTemplate});
        }
    }

    /// Second pass: every object exists, so references to later objects resolve.
    void ReadFields(PendingComponent& pending)
    {
        const TypeInfo& type = *pending.type;
        const std::string place = ObjectPlace(pending.component->Object(), pending.isTemplate);
        // The field functions expect a pointer to the concrete type, which may differ from the
        // address of its Component part; type.self does the conversion.
        void* self = type.self(*pending.component);
        for (const auto& [key, value] : pending.json->items())
        {
            // Both keys were used up in the first pass and are not described fields, so FindField
            // must not be asked for them.
            if (key == "component" || key == "enabled")
                continue;
            const std::string at = type.name + "." + key;
            const FieldInfo* field = type.FindField(key);
            if (!field)
            {
                Problem(pending.document->file, place, at, "unknown field of " + type.name);
                continue;
            }
            // The try block covers one key, so a bad value is reported and the component's other
            // fields are still read. Fields missing from the JSON keep the values the component
            // was created with.
            try
            {
                const auto reader = FieldReaderOf(value, *field, scope_, at);
                field->read(self, *reader);
            }
            catch (const PlacedDataError& error)
            {
                // This error carries its own place, which is reported instead of the place of the
                // field as a whole.
                Problem(pending.document->file, place, error.place, error.what());
            }
            catch (const std::exception& error)
            {
                Problem(pending.document->file, place, at, error.what());
            }
        }
    }

    /// Third pass: the operations that button listeners and animation events name exist.
    void CheckOperations(const PendingComponent& pending)
    {
        const std::string place = ObjectPlace(pending.component->Object(), pending.isTemplate);
        const auto problem = [&](const std::string& field, const std::string& message)
        { Problem(pending.document->file, place, field, message); };
        // Tested by cast and not by type name, so classes derived from Button or Animator are
        // covered too. The checks need onClick and clips filled in, which is why they follow the
        // field pass.
        if (const auto* button = dynamic_cast<const Button*>(pending.component))
        {
            for (size_t i = 0; i < button->onClick.size(); ++i)
                CheckListener(button->onClick[i], "Button.onClick[" + std::to_string(i) + "]",
                              problem);
        }
        if (const auto* animator = dynamic_cast<const Animator*>(pending.component))
        {
            for (size_t c = 0; c < animator->clips.size(); ++c)
            {
                const auto& events = animator->clips[c].events;
                for (size_t e = 0; e < events.size(); ++e)
                    CheckEvent(animator->Object(), events[e],
                               "Animator.clips[" + std::to_string(c) + "].events[" +
                                   std::to_string(e) + "]",
                               problem);
            }
        }
    }

    template <class Report>
    static void CheckListener(const ButtonListener& listener, const std::string& at,
                              Report& problem)
    {
        const ArgKind arg = listener.argumentKind;
        const SceneObject* target = listener.target.Get();
        if (!target)
            return; // an empty target is the checker's to report
        const Component* component = listener.FindComponent();
        // The listener names its target component, so the operation is looked up in that one type
        // and not in others on the same object.
        const OpInfo* op = component ? component->Type()->FindOp(listener.operation) : nullptr;
        if (!op)
        {
            const std::string what =
                listener.component.empty() ? "no component of " + Quote(target->Path())
                : component                ? listener.component + " of " + Quote(target->Path())
                            : "no " + listener.component + " of " + Quote(target->Path());
            problem(at + ".operation",
                    "unknown operation " + Quote(listener.operation) + ": " + what + " has it");
            return;
        }
        // Op is known to be set here, and with it component, since op is looked up only when a
        // component was found.
        if (!ArgFits(op->arg, arg))
            problem(at + ".argumentKind", component->Type()->name + "." + op->name + " takes " +
                                              ArgName(op->arg) + " argument; the listener gives " +
                                              GivenName(arg));
    }

    template <class Report>
    static void CheckEvent(const SceneObject& object, const AnimationEvent& event,
                           const std::string& at, Report& problem)
    {
        // A number outside the accepted range is reported and ends the check, because without a
        // kind the operation's argument cannot be compared.
        const auto arg = EventArg(event.argument);
        if (!arg)
        {
            problem(at + ".argument",
                    "is 0 to 3 (none, int, float, text), got " + std::to_string(event.argument));
            return;
        }
        // Events name a function but no component, so the components of the animator's own object
        // are searched in order. The first one that has the operation decides: if its argument
        // does not fit, that is reported and later components are not tried.
        for (const auto& component : object.Components())
        {
            const TypeInfo* type = component->Type();
            if (const OpInfo* op = type ? type->FindOp(event.function) : nullptr)
            {
                if (!ArgFits(op->arg, *arg))
                    problem(at + ".argument", type->name + "." + op->name + " takes " +
                                                  ArgName(op->arg) + " argument; the event gives " +
                                                  GivenName(*arg));
                return;
            }
        }
        problem(at + ".function", "unknown operation " + Quote(event.function) +
                                      ": no component of " + Quote(object.Path()) + " has it");
    }

    SceneData& data_;
    RefScope scope_;
    /// Every file of the scene met so far, read or not, so that each is read once.
    std::set<std::filesystem::path> gathered_;
    size_t bytesRead_ = 0;
    size_t valuesRead_ = 0;
    bool refused_ = false;
    std::filesystem::path navigationFile_; ///< the last file with a "navigation" section
    // Maps each root, of objects and templates alike, to the file it came from, so that FileOf can
    // place a navigation problem in an included file.
    std::map<const SceneObject*, std::filesystem::path> rootFiles_;
    // Included files stand before the file that includes them. A deque keeps its elements in place
    // when one is added at the end, so pointers to a Document hold.
    std::deque<Document> documents_;
    // Filled in the order the components are created; the field pass and the operation check both
    // follow it.
    std::vector<PendingComponent> pending_;
};

} // namespace

std::string SceneProblem::Text() const
{
    // Empty parts leave no stray separator: a problem with a file and a message alone reads
    // "a.json: no such file", and one with all four parts reads "a.json: Door: Button.onClick: "
    // followed by the message.
    std::string line = file;
    for (const std::string* part : {&object, &field, &message})
    {
        if (!part->empty())
            line += (line.empty() ? "" : ": ") + *part;
    }
    return line;
}

SceneData::SceneData()
    : objects_(std::make_unique<Scene>(-4, "SceneFile", false)),
      templates_(std::make_unique<Scene>(-5, "SceneFileTemplates", false))
{
}

SceneData::~SceneData() = default;
// Moving passes on the pointers to the two scenes, so the scenes and their objects keep their
// addresses. The data moved from has no scenes left and must not be asked for them.
SceneData::SceneData(SceneData&&) noexcept = default;
SceneData& SceneData::operator=(SceneData&&) noexcept = default;

namespace
{
// Data comes back even after a failure, with whatever was read by then and at least one problem,
// so callers must look at Ok() before using the scenes.
SceneData ReadScene(const std::filesystem::path& file, std::optional<std::string_view> text)
{
    SceneData data;
    try
    {
        SceneReader(data).Read(file, text);
    }
    catch (const std::exception& failure)
    {
        // Nothing expected throws this far; still, bad data must never take the game down.
        data.problems.push_back(
            SceneProblem{file.string(), "", "", std::string("cannot be read: ") + failure.what()});
    }
    return data;
}
} // namespace

SceneData ReadSceneFile(const std::filesystem::path& file)
{
    // No text means that the reader loads the file from disk.
    return ReadScene(file, std::nullopt);
}

SceneData ReadSceneText(std::string_view text, const std::filesystem::path& file)
{
    // The file need not exist, as it is not opened: it names the text in problems, and its folder
    // is where the includes are looked up.
    return ReadScene(file, text);
}

// Takes the objects and templates out of data and leaves both of its scenes without roots, so the
// same data cannot be installed twice. The settings are applied first, before any object or
// template changes hands.
void InstallScene(SceneData& data, Scene& into, Engine& engine)
{
    ApplySceneSettings(data.settings, engine);
    Scene& library = engine.Scenes().Templates();
    Scene& templates = data.Templates();
    // Release takes the root out of the list, which is what ends the loop. Templates go before the
    // objects, so the ones that objects refer to are in the library by the time those objects join
    // the scene.
    while (!templates.Roots().empty())
    {
        SceneObject& root = *templates.Roots().front();
        // Counts down because Release shortens the list; the indexes still to visit stay valid,
        // and an empty library ends the loop at once. All templates of this name go, including one
        // installed from this same data, so the last of two equal names stays.
        for (size_t i = library.Roots().size(); i-- > 0;)
        {
            if (library.Roots()[i]->name == root.name)
                library.Release(*library.Roots()[i]).reset();
        }
        library.Adopt(templates.Release(root));
    }
    Scene& objects = data.Objects();
    while (!objects.Roots().empty())
    {
        // Taking the front root each time keeps the roots in the order in which they were read.
        into.Adopt(objects.Release(*objects.Roots().front()));
    }
}

} // namespace eh
