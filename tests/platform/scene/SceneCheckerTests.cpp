/*
 * Checks the scene checker, which reports problems in scene files as lines of text without a scene
 * being started. The first tests pass JSON text directly and look at the rules on fields: required
 * references, minimum list lengths and number limits. The last writes a small folder tree and
 * checks which files are visited, through a manifest or without one.
 */
#include "platform/scene/SceneChecker.h"

#include "SceneTestTypes.h"
#include "support/EngineFixture.h"
#include "support/SceneCheck.h"

#include <fstream>
#include <gmock/gmock.h>

using namespace eh;
using namespace eh::test;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace
{

class SceneCheckerTest : public EngineFixture
{
protected:
    SceneCheckerTest() { RegisterSceneTestTypes(); }

    static std::vector<std::string> Check(const char* json)
    {
        // The name is only a label here: it becomes the start of each reported line.
        return CheckSceneText(json, "c.json");
    }
};

TEST_F(SceneCheckerTest, FindsMissingReferencesShortListsAndTypeChecks)
{
    // B exists, so references to it are fine. A leaves out must, gives many one entry of the two
    // it needs, and has a null at index 1 of every. The template is checked by the same rules.
    const auto lines = Check(R"({
      "templates": [{"name": "T", "components": [{"component": "Needy", "must": "@templates/T",
                     "many": ["@templates/T", "@templates/T"], "every": [null]}]}],
      "objects": [
        {"name": "B"},
        {"name": "A", "components": [{"component": "Needy", "many": ["B"], "every": ["B", null],
                                      "limit": -1}]}]})");
    EXPECT_THAT(lines, UnorderedElementsAre(
                           "c.json: A: Needy.must: is required but not set",
                           "c.json: A: Needy.many: has 1 entry, needs at least 2 entries",
                           "c.json: A: Needy.every[1]: is required but not set",
                           "c.json: A: Needy.limit: must not be negative",
                           "c.json: @templates/T: Needy.every[0]: is required but not set"));
}

TEST_F(SceneCheckerTest, RequiredListNeedsAnEntry)
{
    // many holds exactly its minimum of two entries and is not reported; every is left out
    // altogether, which counts as 0 entries.
    EXPECT_THAT(Check(R"({"objects": [{"name": "B"}, {"name": "A", "components": [
                    {"component": "Needy", "must": "B", "many": ["B", "B"]}]}]})"),
                ElementsAre("c.json: A: Needy.every: has 0 entries, needs at least 1 entry"));
}

TEST_F(SceneCheckerTest, ChecksManifestFoldersAndReportsPathsThatNameNothing)
{
    const auto folder = std::filesystem::temp_directory_path() / "eh-checker-folder";
    // The folder name is fixed, so leftovers of an earlier run are cleared before anything is
    // written.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "loose");
    std::ofstream(folder / "manifest.json")
        << R"({"scenes": [{"name": "Good", "file": "good.json"}, {"name": "Bad", "file": "bad.json"}]})";
    std::ofstream(folder / "good.json") << R"({"objects": [{"name": "A"}]})";
    std::ofstream(folder / "bad.json")
        << R"({"objects": [{"name": "A", "components": [{"component": "Probe", "partner": "X"}]}]})";
    // Not in the manifest: a folder with a manifest is checked through it.
    std::ofstream(folder / "loose" / "stray.json") << "{";

    const CheckResult result = CheckScenes({folder, folder / "nothing-here.json"});
    std::vector<std::string> lines;
    for (const SceneProblem& problem : result.problems)
        lines.push_back(problem.Text());
    // good.json and bad.json. The manifest, the stray file and the path that does not exist are
    // not counted.
    EXPECT_EQ(result.files, 2);
    EXPECT_THAT(lines,
                ElementsAre((folder / "bad.json").string() +
                                ": A: Probe.partner: the path 'X' names nothing",
                            (folder / "nothing-here.json").string() + ": no such file or folder"));

    // This folder has no manifest, so its JSON file is checked directly and the lone brace gives
    // one problem.
    const CheckResult loose = CheckScenes({folder / "loose"});
    EXPECT_EQ(loose.files, 1);
    EXPECT_EQ(loose.problems.size(), 1u);
    std::filesystem::remove_all(folder);
}

} // namespace
