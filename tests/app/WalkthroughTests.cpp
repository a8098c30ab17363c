#include "drivers/Walkthrough.h"
#include "support/CaseNames.h"

#include <fstream>
#include <gmock/gmock.h>

using namespace eh;
using namespace eh::app;
using ::testing::ElementsAre;

namespace
{

// Owns one temporary folder per test, named after the running test, so tests with different names
// do not share files.
class WalkthroughTest : public ::testing::Test
{
protected:
    WalkthroughTest()
        : folder_(std::filesystem::temp_directory_path() /
                  ("eh-walk-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
    {
        // Clears what an interrupted earlier run may have left, since its destructor would not
        // have removed the folder. A parameterised test's name contains a slash, such as "Name/0",
        // so the path can be nested and needs create_directories.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    ~WalkthroughTest() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path Write(const std::string& name, const std::string& text) const
    {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(folder_ / name) << text;
        return folder_ / name;
    }

    /// The problems of reading `text` as a walkthrough, without the file name.
    std::vector<std::string> Problems(const std::string& text) const
    {
        const auto file = Write("level.json", text);
        std::vector<SceneProblem> problems;
        EXPECT_FALSE(ReadWalkthrough(file, problems));
        std::vector<std::string> texts;
        for (const SceneProblem& problem : problems)
        {
            // Drops the file path and the ": " after it, two characters, so expected texts need
            // not contain the temporary folder. This relies on each problem's text starting with
            // that path.
            texts.push_back(problem.Text().substr(file.string().size() + 2));
        }
        return texts;
    }

    std::filesystem::path folder_;
};

TEST_F(WalkthroughTest, ReadsEveryKindOfStep)
{
    // One path uses walk, look, answer, useSlot and wait steps and sets its optional fields; the
    // second leaves out "settle" and has a null scenario.
    const auto file = Write("level.json", R"({
        "level": 2, "title": "The Kitchen", "menu": {}, "controls": {"player": "Player"},
        "paths": [{"name": "win", "scenario": 1, "expected": "win", "summary": "s", "settle": 3,
          "steps": [{"do": "walk", "object": "House/Tin"},
                    {"do": "look", "object": "House/Tin", "part": "House/Tin/Lid"},
                    {"do": "answer", "answer": "wrong"},
                    {"do": "useSlot", "slot": 2},
                    {"do": "wait", "seconds": 1.5}]},
          {"name": "none", "scenario": null, "expected": "none", "steps": []}]})");
    std::vector<SceneProblem> problems;
    const auto walkthrough = ReadWalkthrough(file, problems);
    // Stops here on failure, because the lines below dereference the result.
    ASSERT_TRUE(walkthrough) << problems.front().Text();
    EXPECT_EQ(walkthrough->level, 2);
    ASSERT_EQ(walkthrough->paths.size(), 2u);
    const WalkPath& path = walkthrough->paths[0];
    EXPECT_EQ(path.expected, Outcome::Win);
    EXPECT_EQ(path.settle, 3.0);
    std::vector<std::string> steps;
    for (const WalkStep& step : path.steps)
    {
        steps.push_back(step.Describe());
    }
    // A look step with a part is described by the part, House/Tin/Lid, while its object is still
    // kept and checked below.
    EXPECT_THAT(steps, ElementsAre("walk to House/Tin", "look at House/Tin/Lid", "answer wrong",
                                   "use slot 2", "wait 1.5 s"));
    EXPECT_EQ(path.steps[1].object, "House/Tin");
    // 25 is the value a path gets when the file gives no "settle".
    EXPECT_EQ(walkthrough->paths[1].settle, 25.0);
    // Compares addresses: FindPath must return the element inside the vector, not a copy.
    EXPECT_EQ(walkthrough->FindPath("none"), &walkthrough->paths[1]);
}

struct Broken
{
    const char* name;
    const char* text;
    std::vector<std::string> problems;
};

class BrokenWalkthroughTest : public WalkthroughTest, public ::testing::WithParamInterface<Broken>
{
};

TEST_P(BrokenWalkthroughTest, NamesThePlaceAndWhatWasExpected)
{
    // Compares whole vectors, so an additional, absent or reordered problem fails the case.
    EXPECT_EQ(Problems(GetParam().text), GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenWalkthroughTest,
    ::testing::Values(
        Broken{"UnfinishedText",
               R"({"level": 1, "paths": [)",
               {"line 1, column 24: syntax error while parsing value - unexpected end of input; "
                "expected '[', '{', or a literal"}},
        Broken{"ArrayAtTop", R"([1])", {"expected an object, not an array"}},
        Broken{"LevelZeroAndUnknownKey",
               R"({"level": 0, "paths": [], "extra": 1})",
               {"extra: unknown key", "level: expected a number from 1 to 1000"}},
        Broken{"FractionalLevelAndPathsObject",
               R"({"level": 1.5, "paths": {}})",
               {"level: expected a whole number", "paths: expected an array, not an object"}},
        Broken{"UnknownExpected",
               R"({"level": 1, "paths": [{"name": "a", "expected": "won", "steps": []}]})",
               {"paths[0]: expected: expected \"win\", \"lose\" or \"none\", not \"won\""}},
        Broken{"PathWithoutNameOrSteps",
               R"({"level": 1, "paths": [{"expected": "win", "settle": -1}]})",
               {"paths[0]: name: missing", "paths[0]: settle: expected a number from 0 to 3600",
                "paths[0]: steps: missing"}},
        Broken{"BadSteps",
               R"({"level": 1, "paths": [{"name": "a", "expected": "win", "steps": [
                   {"do": "run"}, {"do": "walk"}, {"do": "look", "object": "A", "parts": "B"},
                   {"do": "answer", "answer": "maybe"}, {"do": "useSlot", "slot": -1},
                   {"do": "wait", "seconds": "2"}, 7]}]})",
               {"paths[0].steps[0]: do: expected \"walk\", \"look\", \"answer\", \"useSlot\", "
                "\"hint\" or \"wait\", not \"run\"",
                "paths[0].steps[1]: object: missing", "paths[0].steps[2]: parts: unknown key",
                "paths[0].steps[2]: part: missing",
                "paths[0].steps[3]: answer: expected \"right\" or \"wrong\", not \"maybe\"",
                "paths[0].steps[4]: slot: expected a number from 0 to 1000",
                "paths[0].steps[5]: seconds: expected a number from 0 to 3600",
                "paths[0].steps[6]: expected an object, not a number"}},
        Broken{"TwoPathsOneName",
               R"({"level": 1, "paths": [{"name": "a", "expected": "win", "steps": []},
                                       {"name": "a", "expected": "lose", "steps": []}]})",
               {"paths[1]: name: another path is already named \"a\""}}),
    eh::test::RowName{});

TEST_F(WalkthroughTest, AFolderGivesItsLevelsInOrderAndRefusesTwoForOneLevel)
{
    // File names and levels run in opposite order, b.json being level 2 and a.json level 3, so the
    // result shows sorting by level and not by name.
    Write("b.json", R"({"level": 2, "paths": []})");
    Write("a.json", R"({"level": 3, "paths": []})");
    // A file that is not JSON must be passed over without a problem.
    Write("notes.txt", "not a walkthrough");
    std::vector<SceneProblem> problems;
    auto levels = ReadWalkthroughs(folder_, problems);
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels->size(), 2u);
    EXPECT_EQ((*levels)[0].level, 2);
    EXPECT_EQ((*levels)[1].level, 3);

    // Repeats the level of b.json. The whole folder is then refused, and the problem is reported
    // on c.json with b.json named as the other file.
    Write("c.json", R"({"level": 2, "paths": []})");
    EXPECT_FALSE(ReadWalkthroughs(folder_, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Text(), (folder_ / "c.json").string() + ": level: level 2 is also in " +
                                      (folder_ / "b.json").string());

    // Emptied so that the count below covers the missing folder alone.
    problems.clear();
    EXPECT_FALSE(ReadWalkthroughs(folder_ / "missing", problems));
    EXPECT_EQ(problems.size(), 1u);
}

} // namespace
