#include "app/Commands.h"
#include "drivers/ExploreCaptures.h"
#include "drivers/ExploreSearch.h"
#include "drivers/ExploreWatch.h"
#include "drivers/HeadlessRunner.h"
#include "drivers/RunOutput.h"
#include "drivers/ScriptRunner.h"

#include "GameTypes.h"
#include "platform/Engine.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <fstream>
#include <gmock/gmock.h>
#include <iterator>
#include <regex>
#include <sstream>

using namespace eh;
using namespace eh::app;
using ::testing::HasSubstr;

namespace
{

const std::filesystem::path kGameScenes = EH_SCENES_DIR;

SceneCatalog ReadCatalog(const std::filesystem::path& folder)
{
    RegisterAllTypes();
    std::vector<SceneProblem> problems;
    std::optional<SceneCatalog> catalog = SceneCatalog::Read(folder, problems);
    EXPECT_TRUE(catalog) << (problems.empty() ? "" : problems.front().Text());
    return std::move(*catalog);
}

class SearchFromTheStartTest : public ::testing::TestWithParam<int>
{
};

// The search's bound is what every shipped level's win must fit in from its first frame, with
// nothing done: the deepest state a run can be checked in needs no more.
TEST_P(SearchFromTheStartTest, WinsTheShippedLevel)
{
    const SceneCatalog catalog = ReadCatalog(kGameScenes);
    ExploreConfig config;
    config.level = GetParam();
    const ExploreRunResult search = SearchForWin(catalog, Settings{}, config, Script{});
    EXPECT_EQ(search.ending, RunEnding::Win) << search.why;
}

INSTANTIATE_TEST_SUITE_P(Levels, SearchFromTheStartTest, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "Level" + std::to_string(info.param); });

/// A fault planted in a copy of the shipped scenes: in `file`, the first match of `pattern`
/// after `anchor` becomes `replacement`.
struct PlantedFault
{
    const char* name;
    int level;
    const char* file;
    const char* anchor;
    const char* pattern;
    const char* replacement;
};

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The shipped scenes copied to a scratch folder, with `fault` planted.
std::filesystem::path PlantInCopy(const PlantedFault& fault)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string("eh-planted-") + fault.name);
    std::filesystem::remove_all(folder);
    std::filesystem::copy(kGameScenes, folder, std::filesystem::copy_options::recursive);
    const std::filesystem::path file = folder / fault.file;
    std::string text = ReadText(file);
    const size_t anchor = text.find(fault.anchor);
    EXPECT_NE(anchor, std::string::npos) << fault.anchor;
    std::smatch found;
    const std::string after = text.substr(anchor);
    EXPECT_TRUE(std::regex_search(after, found, std::regex(fault.pattern))) << fault.pattern;
    text.replace(anchor + static_cast<size_t>(found.position(0)),
                 static_cast<size_t>(found.length(0)), fault.replacement);
    std::ofstream(file) << text;
    return folder;
}

/// The level state a report's why gives: "scenario S step P; ... stands at (x, y, z)".
std::string ReportedState(const std::string& why)
{
    std::smatch found;
    EXPECT_TRUE(std::regex_search(why, found,
                                  std::regex("scenario \\d+ step \\d+; .*stands at \\([^)]+\\)")))
        << why;
    return std::regex_replace(found.str(0), std::regex("; the player is captured"), "");
}

/// Replays `script` as `run --start LEVEL --frames F --script` does.
LevelSnapshot ReplayedSnapshot(const SceneCatalog& catalog, int level, const Script& script,
                               uint64_t frames)
{
    std::ostringstream lines;
    RunOutput output(lines);
    output.CaptureLog();
    Engine engine(EngineDesc{RunConfig{}.seed});
    EXPECT_TRUE(StartHeadless(engine, catalog, Settings{}, output));
    ScriptRunner runner(script);
    LevelReader reader(level);
    LevelSnapshot last;
    for (uint64_t frame = 1; frame <= frames; ++frame)
    {
        output.SetFrame(frame);
        runner.RunDue(frame);
        if (frame == kServiceFrames)
            engine.Scenes().LoadScene(level);
        RunHeadlessFrame(engine);
        last = reader.Read(frame);
    }
    EXPECT_THAT(lines.str(), ::testing::Not(HasSubstr(" error script")));
    return last;
}

/// The replayed level's state, as a report's why gives it.
std::string ReplayedState(const SceneCatalog& catalog, int level, const Script& script,
                          uint64_t frames)
{
    const LevelSnapshot last = ReplayedSnapshot(catalog, level, script, frames);
    EXPECT_FALSE(last.won || last.lost);
    char where[160];
    std::snprintf(where, sizeof(where), "scenario %d step %d; the player %s at (%.2f, %.2f, %.2f)",
                  last.scenario, last.scenarioStep,
                  last.controls ? "can walk, stands" : "cannot walk, stands",
                  static_cast<double>(last.feet.x), static_cast<double>(last.feet.y),
                  static_cast<double>(last.feet.z));
    return where;
}

/// The level after replaying `script`, as ReplayedState does.
LevelSnapshot ReplayedSnapshot(const SceneCatalog& catalog, int level, const Script& script,
                               uint64_t frames);

struct ExploredRun
{
    int level;
    uint64_t seed;
    long long run;
};

class RunReplayTest : public ::testing::TestWithParam<ExploredRun>
{
};

// What a report's script shows must be what the run saw: the run played twice in one process,
// and its script replayed as `run --script` does, end in the very same state. Level 4's run 1560
// of seed 1234 was reported stuck with the comic offering its question in its last frame.
TEST_P(RunReplayTest, ReplaysToTheStateTheRunEndedIn)
{
    const auto& [level, seed, index] = GetParam();
    const SceneCatalog catalog = ReadCatalog(kGameScenes);
    ExploreConfig config;
    config.level = level;
    config.seed = ExploreRunSeed(seed, level, index);
    const ExploreRunResult run = PlayExploreRun(catalog, Settings{}, config);
    const ExploreRunResult again = PlayExploreRun(catalog, Settings{}, config);
    EXPECT_EQ(RunEndingName(again.ending), std::string(RunEndingName(run.ending)));
    EXPECT_EQ(again.script.steps.size(), run.script.steps.size());
    const LevelSnapshot replayed = ReplayedSnapshot(catalog, level, run.script, run.frames);
    EXPECT_EQ(replayed.progress, run.last.progress);
    EXPECT_EQ(replayed.choiceOpen, run.last.choiceOpen);
    EXPECT_EQ(replayed.won, run.last.won);
    EXPECT_EQ(replayed.lost, run.last.lost);
    EXPECT_NEAR(glm::distance(replayed.feet, run.last.feet), 0.0f, 1e-4f)
        << RunEndingName(run.ending) << ": " << run.why;
}

// That run's sweep looked at the comic once and missed its question; the search, which goes on
// trying, takes it and wins: the level was never stuck. (Built by another compiler the run's
// floating point may take it another way, to a win of its own: never to stuck or doomed.)
TEST(StuckRunTest, IsNotStuckWhenTheSearchWinsFromWhereItsSweepStopped)
{
    const SceneCatalog catalog = ReadCatalog(kGameScenes);
    ExploreConfig config;
    config.level = 4;
    config.seed = ExploreRunSeed(1234, 4, 1560);
    const ExploreRunResult run = PlayJudgedRun(catalog, Settings{}, config);
    EXPECT_THAT(std::string(RunEndingName(run.ending)), ::testing::AnyOf("missed", "win"))
        << run.why;
}

// This run paused with the display cabinet's choice open under the pause panel. The search must
// resume the game before it answers: answering first, it waited on a choice that no tap could
// reach and called the level doomed.
TEST(DoomedRunTest, IsNotDoomedWhenItPausedWithAChoiceOpen)
{
    const SceneCatalog catalog = ReadCatalog(kGameScenes);
    ExploreConfig config;
    config.level = 3;
    config.seed = ExploreRunSeed(1, 3, 502);
    const ExploreRunResult run = PlayJudgedRun(catalog, Settings{}, config);
    EXPECT_NE(RunEndingName(run.ending), std::string("doomed")) << run.why;
}

INSTANTIATE_TEST_SUITE_P(Runs, RunReplayTest,
                         ::testing::Values(ExploredRun{4, 1234, 1560}, ExploredRun{1, 1, 0},
                                           ExploredRun{3, 2, 5}),
                         [](const ::testing::TestParamInfo<ExploredRun>& info)
                         {
                             return "Level" + std::to_string(info.param.level) + "Seed" +
                                    std::to_string(info.param.seed) + "Run" +
                                    std::to_string(info.param.run);
                         });

class PlantedFaultTest : public ::testing::TestWithParam<PlantedFault>
{
};

// Each fault leaves a level that looks alive (something is always on offer, or under way) but
// can no longer be won: the explorer must say so, and the script it writes must replay into the
// very state it reported.
TEST_P(PlantedFaultTest, IsReportedWithAScriptThatReplaysIt)
{
    const PlantedFault& fault = GetParam();
    const std::filesystem::path scenes = PlantInCopy(fault);
    const std::filesystem::path out = scenes / "found";
    RegisterAllTypes();
    std::ostringstream report;
    std::ostringstream errors;
    const std::string level = std::to_string(fault.level);
    const auto explore = [&](const std::filesystem::path& folder)
    {
        report.str("");
        return ExploreCommand({"--scenes", folder.string(), "--level", level, "--runs", "3",
                               "--shrink", "0", "--jobs", "4", "--out", out.string()},
                              report, errors);
    };
    // The same runs on the shipped level are clean: the fault, not the explorer, is what is found
    // (a bot that could not leave the pause panel once made every run doomed).
    EXPECT_EQ(explore(kGameScenes), 0) << report.str() << errors.str();
    EXPECT_EQ(explore(scenes), 1) << report.str() << errors.str();
    std::smatch found;
    const std::string text = report.str();
    ASSERT_TRUE(std::regex_search(text, found,
                                  std::regex("(DOOMED|STUCK) level=" + level +
                                             " seed=1 run=\\d+ steps=\\d+ input=\\d+ "
                                             "frames=(\\d+) shrunk=\\w+ why=\"([^\"]+)\"\n"
                                             "  replay: escape-house run --scenes \\S+ --start " +
                                             level + " --frames \\d+ --script (\\S+)\n")))
        << text;
    const SceneCatalog catalog = ReadCatalog(scenes);
    Script script;
    std::vector<SceneProblem> problems;
    ASSERT_TRUE(ReadScript(found[4].str(), kFrameSeconds, script, problems));
    EXPECT_EQ(ReplayedState(catalog, fault.level, script, std::stoull(found[2].str())),
              ReportedState(found[3].str()));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PlantedFaultTest,
    ::testing::Values(
        // Something stands over the front door's zone: the key can never be taken there.
        PlantedFault{"DoorOutOfReach", 1, "Level1.json", "\"name\": \"FrontDoor\"",
                     "\"center\": \\[0\\.0, 1\\.0, 1\\.2\\]", "\"center\": [0.0, 40.0, 1.2]"},
        // The candle by the back door cannot be aimed at (off the interaction layer): the wax is
        // never poured, the back door never opens.
        PlantedFault{"CandleCannotBeAimedAt", 3, "Level3.json", "\"name\": \"BackDoor\"",
                     "\"layer\": \"InteractRaycast\"", "\"layer\": \"Default\""},
        // The trolley's delayed win never fires: the level stays under way for ever.
        PlantedFault{"TrolleyWinNeverFires", 2, "Level2.json", "\"waitAndActiveWin\"",
                     "\"floatArgument\": 0\\.2", "\"floatArgument\": 100000.0"},
        // Something solid stands over the front door's zone once the safe opens (its glow, moved
        // there and given a body): the key is in hand, but the door can never be reached.
        PlantedFault{
            "BlockerOverTheDoorAfterTheSafe", 1, "Level1.json", "\"name\": \"Safe\"",
            "\"name\": \"Glow\",\\s*\"active\": false,\\s*\"position\": "
            "\\[0\\.0, 0\\.25, 0\\.0\\],\\s*\"components\": \\[",
            "\"name\": \"Glow\", \"active\": false, \"position\": [-5.2, 0.95, 1.675], "
            "\"components\": [{\"component\": \"BoxCollider\", \"size\": [1.6, 2.0, 1.6]},"},
        // The opened safe hands a bulb instead of the key: it still asks its question again, so a
        // choice is always on offer, but the front door can never open.
        PlantedFault{"SafeHandsABulb", 1, "Level1.json", "\"name\": \"Safe\"",
                     "\"item\": \"@templates/Items/Key\"", "\"item\": \"@templates/Items/Bulb\""},
        // The wardrobe's close-up never hands the view back (its return comes after the clip
        // ends): the player stays frozen in it, which is never clean.
        PlantedFault{"WardrobeCloseUpNeverReturns", 4, "Level4.json", "\"name\": \"Wardrobe\"",
                     "\"time\": 2\\.8, \"function\": \"MoveCamBack\"",
                     "\"time\": 99.0, \"function\": \"MoveCamBack\""}),
    [](const ::testing::TestParamInfo<PlantedFault>& info) { return info.param.name; });

class CaptureFaultTest : public ::testing::TestWithParam<PlantedFault>
{
};

// A fault in the enemy itself shows in the captures the sweep starts from the stands: some never
// end in a loss.
TEST_P(CaptureFaultTest, IsCaughtByTheSweepFromTheStands)
{
    CaptureSweep stands;
    stands.distances = {0.0f};
    stands.turns = 1;
    stands.towardSpawnPoints = false;
    stands.boundSeconds = 12.0;
    const SceneCatalog planted = ReadCatalog(PlantInCopy(GetParam()));
    const std::vector<CaptureResult> results =
        SweepCaptures(planted, Settings{}, GetParam().level, stands);
    EXPECT_GE(results.size(), 5u);
    EXPECT_TRUE(std::any_of(results.begin(), results.end(),
                            [](const CaptureResult& result) { return !result.lost; }));
}

INSTANTIATE_TEST_SUITE_P(Faults, CaptureFaultTest,
                         ::testing::Values(
                             // The enemy cannot move: only a start within its reach ends in a loss.
                             PlantedFault{"EnemyOfSpeedZero", 1, "Level1.json",
                                          "\"component\": \"EnemyScript\"", "\"MovSpeed\": 2\\.0",
                                          "\"MovSpeed\": 0.0"}),
                         [](const ::testing::TestParamInfo<PlantedFault>& info)
                         { return info.param.name; });

// The enemy's strike never lands (its attack's event comes after the clip ends): a capture that
// never ends. The sweep from the stands says so for each start; on the shipped level every capture
// of the slice ends in a loss, and the command says clean.
TEST(CaptureSweepTest, FailsWhereACaptureNeverEndsInALoss)
{
    const PlantedFault fault{"StrikeNeverLands",
                             1,
                             "Level1.json",
                             "\"component\": \"EnemyScript\"",
                             "\"time\": 0\\.55, \"function\": \"PlayerHit\"",
                             "\"time\": 99.0, \"function\": \"PlayerHit\""};
    CaptureSweep stands;
    stands.distances = {0.0f};
    stands.turns = 1;
    stands.towardSpawnPoints = false;
    stands.boundSeconds = 12.0;
    const SceneCatalog planted = ReadCatalog(PlantInCopy(fault));
    const std::vector<CaptureResult> results = SweepCaptures(planted, Settings{}, 1, stands);
    EXPECT_GE(results.size(), 5u);
    for (const CaptureResult& result : results)
        EXPECT_FALSE(result.lost) << result.start.near;

    std::ostringstream report;
    std::ostringstream errors;
    EXPECT_EQ(ExploreCommand({"--level", "1", "--captures", "slice"}, report, errors), 0)
        << report.str() << errors.str();
    EXPECT_THAT(report.str(), HasSubstr("CAPTURES level=1 starts="));
    EXPECT_THAT(report.str(), HasSubstr("CAPTURES result=clean"));
}

} // namespace
