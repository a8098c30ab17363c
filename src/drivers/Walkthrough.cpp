#include "drivers/Walkthrough.h"

#include "platform/scene/JsonTree.h"
#include "platform/store/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <set>

namespace eh::app
{
namespace
{
/// Reads one JSON object of a walkthrough, reporting each problem at its place.
class ObjectReader
{
public:
    ObjectReader(const JsonValue& value, std::string place, const std::string& file,
                 std::vector<SceneProblem>& problems)
        : value_(value), place_(std::move(place)), file_(file), problems_(problems)
    {
    }

    /// False (with a problem) when the value is not an object or has a key not in `known`.
    bool Check(std::initializer_list<const char*> known)
    {
        const JsonValue::Object* members = value_.AsObject();
        if (!members)
        {
            Problem("", std::string("expected an object, not ") + value_.KindName());
            return false;
        }
        bool ok = true;
        for (const auto& [key, item] : *members)
        {
            if (std::none_of(known.begin(), known.end(),
                             [&key = key](const char* k) { return key == k; }))
            {
                Problem(key, "unknown key");
                ok = false;
            }
        }
        return ok;
    }

    /// The member `key`, or nullptr when it is missing or null.
    const JsonValue* Optional(const char* key) const
    {
        const JsonValue* item = value_.Find(key);
        return item && !item->IsNull() ? item : nullptr;
    }

    const JsonValue* Required(const char* key)
    {
        const JsonValue* item = value_.Find(key);
        if (!item)
        {
            Problem(key, "missing");
        }
        return item;
    }

    std::optional<std::string> String(const char* key, bool required)
    {
        const JsonValue* item = required ? Required(key) : Optional(key);
        if (!item)
        {
            return std::nullopt;
        }
        const std::string* text = item->AsString();
        if (!text || text->empty())
        {
            Problem(key, std::string("expected a non-empty string, not ") +
                             (text ? "an empty one" : item->KindName()));
            return std::nullopt;
        }
        return *text;
    }

    std::optional<double> Number(const char* key, bool required, double min, double max)
    {
        const JsonValue* item = required ? Required(key) : Optional(key);
        if (!item)
        {
            return std::nullopt;
        }
        const double* number = item->AsNumber();
        if (!number || *number < min || *number > max)
        {
            char range[96];
            std::snprintf(range, sizeof(range), "expected a number from %g to %g", min, max);
            Problem(key, range);
            return std::nullopt;
        }
        return *number;
    }

    std::optional<int> Integer(const char* key, bool required, int min, int max)
    {
        const auto number = Number(key, required, min, max);
        if (!number)
        {
            return std::nullopt;
        }
        if (*number != std::floor(*number))
        {
            Problem(key, "expected a whole number");
            return std::nullopt;
        }
        return static_cast<int>(*number);
    }

    const JsonValue::Array* Array(const char* key)
    {
        const JsonValue* item = Required(key);
        if (!item)
        {
            return nullptr;
        }
        const JsonValue::Array* items = item->AsArray();
        if (!items)
        {
            Problem(key, std::string("expected an array, not ") + item->KindName());
        }
        return items;
    }

    void Problem(const std::string& key, const std::string& message)
    {
        problems_.push_back(SceneProblem{file_, place_, key, message});
    }

    const std::string& Place() const { return place_; }

private:
    const JsonValue& value_;
    std::string place_;
    const std::string& file_;
    std::vector<SceneProblem>& problems_;
};

constexpr int kMaxLevel = 1000;
constexpr int kMaxSlot = 1000;
constexpr double kMaxSeconds = 3600.0;

std::optional<WalkStep> ReadStep(ObjectReader& reader)
{
    const auto action = reader.String("do", true);
    if (!action)
    {
        return std::nullopt;
    }
    WalkStep step;
    bool ok = true;
    if (*action == "walk")
    {
        step.action = WalkAction::WalkTo;
        ok = reader.Check({"do", "object"});
        const auto object = reader.String("object", true);
        ok = ok && object;
        step.object = object.value_or("");
    }
    else if (*action == "look")
    {
        step.action = WalkAction::LookAt;
        ok = reader.Check({"do", "object", "part"});
        const auto object = reader.String("object", true);
        const auto part = reader.String("part", true);
        ok = ok && object && part;
        step.object = object.value_or("");
        step.part = part.value_or("");
    }
    else if (*action == "answer")
    {
        step.action = WalkAction::Answer;
        ok = reader.Check({"do", "answer"});
        const auto answer = reader.String("answer", true);
        if (answer && *answer != "right" && *answer != "wrong")
        {
            reader.Problem("answer", "expected \"right\" or \"wrong\", not \"" + *answer + "\"");
        }
        ok = ok && answer && (*answer == "right" || *answer == "wrong");
        step.right = answer == "right";
    }
    else if (*action == "useSlot")
    {
        step.action = WalkAction::UseSlot;
        ok = reader.Check({"do", "slot"});
        const auto slot = reader.Integer("slot", true, 0, kMaxSlot);
        ok = ok && slot;
        step.slot = slot.value_or(0);
    }
    else if (*action == "hint")
    {
        step.action = WalkAction::Hint;
        ok = reader.Check({"do"});
    }
    else if (*action == "wait")
    {
        step.action = WalkAction::Wait;
        ok = reader.Check({"do", "seconds"});
        const auto seconds = reader.Number("seconds", true, 0.0, kMaxSeconds);
        ok = ok && seconds;
        step.seconds = seconds.value_or(0.0);
    }
    else
    {
        reader.Problem("do", "expected \"walk\", \"look\", \"answer\", \"useSlot\", \"hint\" or "
                             "\"wait\", not \"" +
                                 *action + "\"");
        return std::nullopt;
    }
    return ok ? std::optional<WalkStep>(step) : std::nullopt;
}

std::optional<Outcome> OutcomeOf(const std::string& name)
{
    for (const Outcome outcome : {Outcome::Win, Outcome::Lose, Outcome::None})
    {
        if (name == OutcomeName(outcome))
        {
            return outcome;
        }
    }
    return std::nullopt;
}

std::optional<WalkPath> ReadPath(const JsonValue& value, const std::string& place,
                                 const std::string& file, std::vector<SceneProblem>& problems)
{
    const size_t before = problems.size();
    ObjectReader reader(value, place, file, problems);
    if (!reader.Check({"name", "scenario", "expected", "summary", "settle", "steps"}) &&
        !value.AsObject())
    {
        return std::nullopt;
    }
    WalkPath path;
    path.name = reader.String("name", true).value_or("");
    path.scenario = reader.Integer("scenario", false, 0, 2).value_or(0);
    if (const auto expected = reader.String("expected", true))
    {
        const auto outcome = OutcomeOf(*expected);
        if (!outcome)
        {
            reader.Problem("expected",
                           "expected \"win\", \"lose\" or \"none\", not \"" + *expected + "\"");
        }
        path.expected = outcome.value_or(Outcome::None);
    }
    path.summary = reader.String("summary", false).value_or("");
    path.settle = reader.Number("settle", false, 0.0, kMaxSeconds).value_or(path.settle);
    if (const JsonValue::Array* steps = reader.Array("steps"))
    {
        for (size_t i = 0; i < steps->size(); ++i)
        {
            ObjectReader stepReader((*steps)[i], place + ".steps[" + std::to_string(i) + "]", file,
                                    problems);
            if ((*steps)[i].AsObject())
            {
                if (auto step = ReadStep(stepReader))
                {
                    path.steps.push_back(std::move(*step));
                }
            }
            else
            {
                stepReader.Check({});
            }
        }
    }
    if (problems.size() != before)
    {
        return std::nullopt;
    }
    return path;
}
} // namespace

const char* OutcomeName(Outcome outcome)
{
    switch (outcome)
    {
    case Outcome::Win:
        return "win";
    case Outcome::Lose:
        return "lose";
    case Outcome::None:
        break;
    }
    return "none";
}

std::string WalkStep::Describe() const
{
    switch (action)
    {
    case WalkAction::WalkTo:
        return "walk to " + object;
    case WalkAction::LookAt:
        return "look at " + part;
    case WalkAction::Answer:
        return right ? "answer right" : "answer wrong";
    case WalkAction::UseSlot:
        return "use slot " + std::to_string(slot);
    case WalkAction::Hint:
        return "ask for a hint";
    case WalkAction::Wait:
        break;
    }
    char text[48];
    std::snprintf(text, sizeof(text), "wait %g s", seconds);
    return text;
}

const WalkPath* LevelWalkthrough::FindPath(const std::string& name) const
{
    const auto found =
        std::find_if(paths.begin(), paths.end(), [&](const WalkPath& p) { return p.name == name; });
    return found == paths.end() ? nullptr : &*found;
}

std::optional<LevelWalkthrough> ReadWalkthrough(const std::filesystem::path& file,
                                                std::vector<SceneProblem>& problems)
{
    const std::string name = file.string();
    std::string text;
    std::string error;
    if (ReadWholeFile(file, text, error) != ReadResult::Read)
    {
        problems.push_back(
            SceneProblem{name, "", "", error.empty() ? "the file does not exist" : error});
        return std::nullopt;
    }
    JsonValue document;
    if (!ParseJson(text, document, error))
    {
        problems.push_back(SceneProblem{name, "", "", error});
        return std::nullopt;
    }
    const size_t before = problems.size();
    ObjectReader reader(document, "", name, problems);
    // The other keys describe the level for people and test scripts; the bot finds all of it
    // in the scene itself.
    if (!reader.Check({"level", "scene", "title", "menu", "controls", "paths"}) &&
        !document.AsObject())
    {
        return std::nullopt;
    }
    LevelWalkthrough walkthrough;
    walkthrough.file = file;
    walkthrough.level = reader.Integer("level", true, 1, kMaxLevel).value_or(0);
    std::set<std::string> names;
    if (const JsonValue::Array* paths = reader.Array("paths"))
    {
        for (size_t i = 0; i < paths->size(); ++i)
        {
            const std::string place = "paths[" + std::to_string(i) + "]";
            auto path = ReadPath((*paths)[i], place, name, problems);
            if (!path)
            {
                continue;
            }
            if (!names.insert(path->name).second)
            {
                problems.push_back(SceneProblem{
                    name, place, "name", "another path is already named \"" + path->name + "\""});
                continue;
            }
            walkthrough.paths.push_back(std::move(*path));
        }
    }
    if (problems.size() != before)
    {
        return std::nullopt;
    }
    return walkthrough;
}

std::optional<std::vector<LevelWalkthrough>> ReadWalkthroughs(const std::filesystem::path& folder,
                                                              std::vector<SceneProblem>& problems)
{
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (entry.path().extension() == ".json")
        {
            files.push_back(entry.path());
        }
    }
    if (error || files.empty())
    {
        problems.push_back(SceneProblem{folder.string(), "", "",
                                        error ? error.message() : "holds no walkthrough (*.json)"});
        return std::nullopt;
    }
    std::sort(files.begin(), files.end());
    const size_t before = problems.size();
    std::vector<LevelWalkthrough> levels;
    for (const auto& file : files)
    {
        auto walkthrough = ReadWalkthrough(file, problems);
        if (!walkthrough)
        {
            continue;
        }
        const auto same =
            std::find_if(levels.begin(), levels.end(),
                         [&](const LevelWalkthrough& l) { return l.level == walkthrough->level; });
        if (same != levels.end())
        {
            problems.push_back(SceneProblem{file.string(), "", "level",
                                            "level " + std::to_string(walkthrough->level) +
                                                " is also in " + same->file.string()});
            continue;
        }
        levels.push_back(std::move(*walkthrough));
    }
    if (problems.size() != before)
    {
        return std::nullopt;
    }
    std::sort(levels.begin(), levels.end(),
              [](const LevelWalkthrough& a, const LevelWalkthrough& b)
              { return a.level < b.level; });
    return levels;
}

} // namespace eh::app
