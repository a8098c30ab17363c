#include "platform/scene/ScriptFile.h"
#include "support/CaseNames.h"

#include <gmock/gmock.h>

using namespace eh;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace
{

constexpr double kFrame = 1.0 / 60.0;

TEST(ScriptFileTest, TimesBecomeFramesAndStepsRunInFrameOrder)
{
    Script script;
    std::vector<SceneProblem> problems;
    // The steps are written out of order and mix times with frames. Time 0.01 lies after the start
    // of frame 1 at 0 and before that of frame 2 at about 0.0167, so it becomes frame 2.
    ASSERT_TRUE(ReadScriptText(R"({"steps": [
        {"time": 1.0, "do": "keyDown", "key": "Jump"},
        {"frame": 3, "do": "tap", "path": "Canvas/Play"},
        {"time": 0, "do": "timeScale", "value": 0.5},
        {"time": 0.01, "do": "keyUp", "key": "LeftShift"},
        {"frame": 3, "do": "touchBegin", "finger": 2, "point": [10, 20]}]})",
                               "s.json", kFrame, script, problems));
    ASSERT_EQ(script.steps.size(), 5u);
    std::vector<std::pair<uint64_t, size_t>> order;
    // The index is the step's place in the file and settles ties: the two steps of frame 3 keep
    // their file order, 1 before 4.
    for (const ScriptStep& step : script.steps)
        order.emplace_back(step.frame, step.index);
    // Frame N starts at (N - 1)/60 s; a step runs before the first frame starting at its time.
    EXPECT_EQ(order,
              (std::vector<std::pair<uint64_t, size_t>>{{1, 2}, {2, 3}, {3, 1}, {3, 4}, {61, 0}}));
    // Positions from here on are those after sorting, so steps[4] is the step written first. The
    // script's name Jump stands for the space key.
    EXPECT_EQ(script.steps[4].key, Key::Space);
    EXPECT_EQ(script.steps[1].key, Key::LeftShift);
    EXPECT_EQ(script.steps[3].finger, 2);
    EXPECT_EQ(script.steps[3].vector, glm::vec2(10, 20));
}

TEST(ScriptFileTest, CallArgumentsKeepTheirKind)
{
    Script script;
    std::vector<SceneProblem> problems;
    // All six steps share frame 1, so they stay in file order and the positions below match the
    // text.
    ASSERT_TRUE(ReadScriptText(R"({"steps": [
        {"frame": 1, "do": "call", "path": "A", "operation": "Op", "argument": 3},
        {"frame": 1, "do": "call", "path": "A", "operation": "Op", "argument": 2.5},
        {"frame": 1, "do": "call", "path": "A", "operation": "Op", "argument": "text"},
        {"frame": 1, "do": "call", "path": "A", "operation": "Op", "argument": true},
        {"frame": 1, "do": "call", "path": "A", "component": "Probe", "operation": "Op",
         "argument": {"object": "B/C"}},
        {"frame": 1, "do": "call", "path": "A", "operation": "Op"}]})",
                               "s.json", kFrame, script, problems));
    ASSERT_EQ(script.steps.size(), 6u);
    // std::get throws when the variant holds another alternative, so these lines check the kind as
    // well as the value: 3 must be an int, not a float.
    EXPECT_EQ(std::get<int>(script.steps[0].argument), 3);
    EXPECT_EQ(std::get<float>(script.steps[1].argument), 2.5f);
    EXPECT_EQ(std::get<std::string>(script.steps[2].argument), "text");
    EXPECT_TRUE(std::get<bool>(script.steps[3].argument));
    // An object argument is marked by a flag, with its path text kept beside it.
    EXPECT_TRUE(script.steps[4].objectArgument);
    EXPECT_EQ(script.steps[4].argumentPath, "B/C");
    EXPECT_EQ(script.steps[4].component, "Probe");
    // A call without an argument is valid and holds the empty alternative.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(script.steps[5].argument));
}

struct BadScript
{
    const char* name;
    const char* json;
    // Needs to be only a part of the message, so a long list of allowed names can be cut short.
    const char* expected;
};

class BadScriptTest : public ::testing::TestWithParam<BadScript>
{
};

TEST_P(BadScriptTest, IsRefusedWithItsPlace)
{
    Script script;
    std::vector<SceneProblem> problems;
    EXPECT_FALSE(ReadScriptText(GetParam().json, "s.json", kFrame, script, problems));
    std::vector<std::string> lines;
    for (const SceneProblem& problem : problems)
        lines.push_back(problem.Text());
    // One line has to match; further problems reported for the same script do not fail the test.
    EXPECT_THAT(lines, Contains(HasSubstr(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScriptTest,
    ::testing::Values(
        BadScript{"HugeNumber", R"({"steps": [{"time": 1e400, "do": "tap", "path": "A"}]})",
                  "s.json: a number is too large"},
        BadScript{"UnknownStep", R"({"steps": [{"time": 1, "do": "jump"}]})",
                  "s.json: steps[0].do: unknown step \"jump\" (steps: joystick, touchBegin"},
        BadScript{"NoTimeOrFrame", R"({"steps": [{"do": "tap", "path": "A"}]})",
                  "s.json: steps[0]: give either \"time\" (seconds) or \"frame\""},
        BadScript{"TimeAndFrame",
                  R"({"steps": [{"time": 1, "frame": 2, "do": "tap", "path": "A"}]})",
                  "s.json: steps[0]: give either"},
        BadScript{"FrameZero", R"({"steps": [{"frame": 0, "do": "tap", "path": "A"}]})",
                  "s.json: steps[0].frame: expected a frame number from 1"},
        BadScript{"UnknownKeyName", R"({"steps": [{"time": 1, "do": "keyDown", "key": "Shift"}]})",
                  "s.json: steps[0].key: expected one of Jump, LeftShift"},
        BadScript{"TapWithPoint",
                  R"({"steps": [{"time": 1, "do": "tap", "path": "A", "point": [1, 2]}]})",
                  "s.json: steps[0].point: unknown key for a \"tap\" step"},
        BadScript{"JoystickOneNumber",
                  R"({"steps": [{"time": 1, "do": "joystick", "path": "A", "value": [1]}]})",
                  "s.json: steps[0].value: expected an array of 2 numbers"},
        BadScript{"CallWithoutOperation", R"({"steps": [{"time": 1, "do": "call", "path": "A"}]})",
                  "s.json: steps[0].operation: expected a non-empty text"},
        BadScript{"NegativeTimeScale",
                  R"({"steps": [{"time": 1, "do": "timeScale", "value": -1}]})",
                  "s.json: steps[0].value: expected a time scale from 0 to 100"},
        BadScript{"ArrayAtTop", R"([{"time": 1, "do": "tap"}])",
                  "s.json: a script is {\"steps\": [...]}"},
        BadScript{"TrailingComma", "{\"steps\": [\n  {\"time\": 1,}\n]}",
                  "s.json: line 2, column 14: syntax error"}),
    eh::test::RowName{});

} // namespace
