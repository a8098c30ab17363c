#include "platform/scene/ScriptFile.h"

#include "platform/scene/SceneJson.h"
#include "platform/store/TextFile.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace eh
{
namespace
{
using Json = nlohmann::ordered_json;

/// A script runs for days at most; later steps would never come.
constexpr double kMaxTime = 1e7;

/// A number that a float holds: finite and not beyond the float's range.
bool IsFloat(const Json& value)
{
    // The check comes after narrowing: 1e39 is finite as a double but becomes infinity as a float,
    // so it is refused.
    return value.is_number() && std::isfinite(static_cast<float>(value.get<double>()));
}

struct ActionInfo
{
    ScriptAction action;
    const char* name;
    std::set<std::string> keys; ///< besides "time", "frame" and "do"
};

// Built on first use and never changed, so pointers and references to rows stay valid. An action
// needs a row here to be read from a script or named in messages.
const std::vector<ActionInfo>& Actions()
{
    static const std::vector<ActionInfo> actions = {
        {ScriptAction::Joystick, "joystick", {"path", "value"}},
        {ScriptAction::TouchBegin, "touchBegin", {"finger", "point"}},
        {ScriptAction::TouchMove, "touchMove", {"finger", "point"}},
        {ScriptAction::TouchEnd, "touchEnd", {"finger", "point"}},
        {ScriptAction::Tap, "tap", {"path"}},
        {ScriptAction::KeyDown, "keyDown", {"key"}},
        {ScriptAction::KeyUp, "keyUp", {"key"}},
        {ScriptAction::Call, "call", {"path", "component", "operation", "argument"}},
        {ScriptAction::TimeScale, "timeScale", {"value"}},
        {ScriptAction::Activate, "activate", {"path"}},
        {ScriptAction::Deactivate, "deactivate", {"path"}},
        {ScriptAction::PlacePlayer, "placePlayer", {"path"}},
        {ScriptAction::AimCamera, "aimCamera", {"path"}},
    };
    return actions;
}

const std::vector<std::pair<std::string, Key>>& KeyNames()
{
    static const std::vector<std::pair<std::string, Key>> keys = {
        {"Jump", Key::Space},    {"LeftShift", Key::LeftShift},
        {"Escape", Key::Escape}, {"Space", Key::Space},
        {"W", Key::W},           {"A", Key::A},
        {"S", Key::S},           {"D", Key::D},
        {"F1", Key::F1},         {"F11", Key::F11}};
    return keys;
}

std::string Names(const std::vector<std::string>& names)
{
    std::string joined;
    for (const auto& name : names)
    {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    return joined;
}

/// Reads one step; problems name the step ("steps[3].key").
class StepReader
{
public:
    // The reader keeps references to `json` and `problems`, so both must outlive it.
    // `frameSeconds` is a divisor in ReadWhen and must be above zero.
    StepReader(const Json& json, std::string place, std::string file, double frameSeconds,
               std::vector<SceneProblem>& problems)
        : json_(json), place_(std::move(place)), file_(std::move(file)),
          frameSeconds_(frameSeconds), problems_(problems)
    {
    }

    std::optional<ScriptStep> Read(size_t index)
    {
        if (!json_.is_object())
            return Fail("", "expected an object");
        const size_t before = problems_.size();
        ScriptStep step;
        step.index = index;
        const ActionInfo* info = Action();
        if (!info)
            return std::nullopt;
        step.action = info->action;
        for (const auto& [key, value] : json_.items())
        {
            if (key != "time" && key != "frame" && key != "do" && !info->keys.contains(key))
                Fail(ShownName(key), std::string("unknown key for a \"") + info->name + "\" step");
        }
        ReadWhen(step);
        ReadBody(step);
        if (problems_.size() != before)
            return std::nullopt;
        return step;
    }

private:
    // Returns an empty optional so that Read can report and leave in one statement; the other
    // readers ignore it.
    std::optional<ScriptStep> Fail(const std::string& key, const std::string& message)
    {
        problems_.push_back(
            SceneProblem{file_, "", key.empty() ? place_ : place_ + "." + key, message});
        return std::nullopt;
    }

    const ActionInfo* Action()
    {
        const auto name = json_.find("do");
        std::vector<std::string> names;
        for (const ActionInfo& info : Actions())
        {
            names.push_back(info.name);
            if (name != json_.end() && name->is_string() && *name == info.name)
                return &info;
        }
        // Only a text is quoted, and cut: dumping any other value recurses as deep as it nests.
        const std::string given =
            name == json_.end() ? std::string("missing")
            : name->is_string() ? "unknown step \"" + ShownName(name->get<std::string>()) + "\""
                                : "expected a step name, " + scene_json::Got(*name);
        Fail("do", given + " (steps: " + Names(names) + ")");
        return nullptr;
    }

    void ReadWhen(ScriptStep& step)
    {
        const auto time = json_.find("time");
        const auto frame = json_.find("frame");
        // Equal when both keys are missing or both are present, so exactly one of them passes.
        if ((time == json_.end()) == (frame == json_.end()))
        {
            Fail("", "give either \"time\" (seconds) or \"frame\"");
            return;
        }
        if (frame != json_.end())
        {
            // An unsigned value beyond long long turns negative in the conversion and fails the
            // lower bound too. 1.0 is refused because it is parsed as a float.
            if (!frame->is_number_integer() || frame->get<long long>() < 1)
                Fail("frame", "expected a frame number from 1");
            else
                step.frame = frame->get<uint64_t>();
            return;
        }
        // The bound keeps the frame number well inside what the conversion below can hold.
        if (!time->is_number() || !(time->get<double>() >= 0 && time->get<double>() <= kMaxTime))
        {
            Fail("time", "expected a number of seconds from 0 to " +
                             std::to_string(static_cast<long long>(kMaxTime)));
            return;
        }
        // Frame N starts at (N - 1) frames; the slack keeps 1.0 s at 60 fps on frame 61.
        const double frames = time->get<double>() / frameSeconds_;
        // At 60 fps, 1.5 s is 90 frames, so the step gets frame 91; 0.01 s is 0.6 frames, rounded
        // up to 1, which gives frame 2. Time 0 gives frame 1.
        step.frame = static_cast<uint64_t>(std::ceil(frames - 1e-6)) + 1;
    }

    void ReadBody(ScriptStep& step)
    {
        // The lookup needs no end check because Read took step.action from a row of this same
        // table.
        const auto& keys =
            std::find_if(Actions().begin(), Actions().end(),
                         [&](const ActionInfo& info) { return info.action == step.action; })
                ->keys;
        if (keys.contains("path"))
            step.path = Text("path", true);
        switch (step.action)
        {
        case ScriptAction::Joystick:
            step.vector = Vector("value");
            break;
        case ScriptAction::TouchBegin:
        case ScriptAction::TouchMove:
        case ScriptAction::TouchEnd:
            step.vector = Vector("point");
            step.finger = Finger();
            break;
        case ScriptAction::KeyDown:
        case ScriptAction::KeyUp:
            step.key = KeyOf();
            break;
        case ScriptAction::Call:
            step.component = Text("component", false);
            step.operation = Text("operation", true);
            ReadArgument(step);
            break;
        case ScriptAction::TimeScale:
            step.value = TimeScale();
            break;
        default:
            break;
        }
    }

    std::string Text(const char* key, bool required)
    {
        const auto found = json_.find(key);
        if (found == json_.end() && !required)
            return {};
        // `required` matters only for a missing key: an optional one that is present must still
        // hold text, so "component": "" is a problem.
        if (found == json_.end() || !found->is_string() || found->get<std::string>().empty())
        {
            Fail(key, "expected a non-empty text");
            return {};
        }
        return found->get<std::string>();
    }

    glm::vec2 Vector(const char* key)
    {
        const auto found = json_.find(key);
        // The tests run left to right, so the elements are read only once the value is known to be
        // an array of two.
        if (found == json_.end() || !found->is_array() || found->size() != 2 ||
            !IsFloat((*found)[0]) || !IsFloat((*found)[1]))
        {
            Fail(key, "expected an array of 2 numbers a float holds");
            return glm::vec2(0.0f);
        }
        return {(*found)[0].get<float>(), (*found)[1].get<float>()};
    }

    // A missing finger means id 0, so a script with a single touch can leave it out.
    int Finger()
    {
        const auto found = json_.find("finger");
        if (found == json_.end())
            return 0;
        if (!found->is_number_integer() || found->get<long long>() < 0 ||
            found->get<long long>() > 1000)
        {
            Fail("finger", "expected a finger id from 0 to 1000");
            return 0;
        }
        return found->get<int>();
    }

    Key KeyOf()
    {
        const auto found = json_.find("key");
        std::vector<std::string> names;
        for (const auto& [name, key] : KeyNames())
        {
            names.push_back(name);
            if (found != json_.end() && found->is_string() && *found == name)
                return key;
        }
        Fail("key", "expected one of " + Names(names));
        return Key::Space;
    }

    float TimeScale()
    {
        const auto found = json_.find("value");
        if (found == json_.end() || !found->is_number() || found->get<double>() < 0 ||
            found->get<double>() > 100)
        {
            Fail("value", "expected a time scale from 0 to 100");
            return 1.0f;
        }
        return found->get<float>();
    }

    // The JSON type picks the argument's type: 1 is stored as an int and 1.0 as a float.
    // 3000000000 does not fit an int and is not written as a float, so it is refused.
    void ReadArgument(ScriptStep& step)
    {
        const auto found = json_.find("argument");
        if (found == json_.end())
            return;
        const Json& value = *found;
        if (value.is_boolean())
            step.argument = value.get<bool>();
        else if (value.is_number_integer() && value.get<long long>() >= INT32_MIN &&
                 value.get<long long>() <= INT32_MAX)
            step.argument = value.get<int>();
        else if (value.is_number_float() && IsFloat(value))
            step.argument = value.get<float>();
        else if (value.is_string())
            step.argument = value.get<std::string>();
        else if (value.is_object() && value.size() == 1 && value.contains("object") &&
                 (value["object"].is_string() || value["object"].is_null()))
        {
            // The flag and a null pointer mark this as an object argument, and the path is kept
            // beside them. For {"object": null} the path stays empty.
            step.objectArgument = true;
            step.argument = static_cast<SceneObject*>(nullptr);
            if (value["object"].is_string())
                step.argumentPath = value["object"].get<std::string>();
        }
        else
            Fail("argument", "expected true/false, an integer, a number, a text or "
                             "{\"object\": path}");
    }

    const Json& json_;
    std::string place_;
    std::string file_;
    double frameSeconds_;
    std::vector<SceneProblem>& problems_;
};

} // namespace

const char* ScriptActionName(ScriptAction action)
{
    for (const ActionInfo& info : Actions())
    {
        if (info.action == action)
            return info.name;
    }
    return "?";
}

bool ReadScriptText(std::string_view text, const std::filesystem::path& file, double frameSeconds,
                    Script& script, std::vector<SceneProblem>& problems)
{
    const std::string name = file.string();
    Json json;
    try
    {
        json = Json::parse(text.begin(), text.end());
    }
    catch (const Json::parse_error& error)
    {
        problems.push_back(SceneProblem{name, DescribePlace(text, error.byte), "",
                                        scene_json::ParserDetail(error.what())});
        return false;
    }
    catch (const Json::out_of_range&)
    {
        // A number too large for a double: the parser gives no place for it.
        problems.push_back(SceneProblem{name, "", "", "a number is too large"});
        return false;
    }
    const auto steps = json.is_object() ? json.find("steps") : json.end();
    if (steps == json.end() || !steps->is_array() || json.size() != 1)
    {
        problems.push_back(SceneProblem{name, "", "", "a script is {\"steps\": [...]}"});
        return false;
    }
    const size_t before = problems.size();
    script.steps.clear();
    for (size_t i = 0; i < steps->size(); ++i)
    {
        StepReader reader((*steps)[i], "steps[" + std::to_string(i) + "]", name, frameSeconds,
                          problems);
        if (auto step = reader.Read(i))
            script.steps.push_back(std::move(*step));
    }
    std::stable_sort(script.steps.begin(), script.steps.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.frame < b.frame; });
    return problems.size() == before;
}

bool ReadScript(const std::filesystem::path& file, double frameSeconds, Script& script,
                std::vector<SceneProblem>& problems)
{
    std::string text;
    std::string error;
    const ReadResult result = ReadWholeFile(file, text, error);
    // A missing file gets a fixed message; other failures carry the text in `error`. `script` is
    // untouched in both cases.
    if (result != ReadResult::Read)
    {
        problems.push_back(
            SceneProblem{file.string(), "", "",
                         result == ReadResult::Missing ? "no such file" : "cannot read: " + error});
        return false;
    }
    return ReadScriptText(text, file, frameSeconds, script, problems);
}

} // namespace eh
