#include "app/Commands.h"
#include "drivers/ExploreRun.h"
#include "drivers/ExploreScript.h"
#include "drivers/ExploreShrink.h"
#include "drivers/ExploreWatch.h"

#include "GameTypes.h"
#include "drivers/HeadlessRunner.h"
#include "drivers/RunOutput.h"
#include "drivers/ScriptRunner.h"
#include "platform/Engine.h"
#include "platform/scene/SceneManager.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <gmock/gmock.h>
#include <iterator>
#include <regex>
#include <sstream>

using namespace eh;
using namespace eh::app;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{

const std::filesystem::path kLounge = EH_EXPLORE_LOUNGE;
const std::filesystem::path kVault = EH_EXPLORE_VAULT;
const std::filesystem::path kScreen = EH_EXPLORE_SCREEN;
const std::filesystem::path kGameScenes = EH_SCENES_DIR;

ScriptStep Step(uint64_t frame, ScriptAction action, glm::vec2 vector, std::string path = "",
                int finger = 0)
{
    ScriptStep step;
    step.frame = frame;
    step.action = action;
    step.vector = vector;
    step.path = std::move(path);
    step.finger = finger;
    return step;
}

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// The written script reads back to the very steps: same frames, kinds, paths, fingers and the
// same float bits, or a replay would drift from the run it reproduces.
TEST(ExploreScriptTest, ReadsBackToTheSameSteps)
{
    Script script;
    script.steps = {
        Step(6, ScriptAction::Joystick, {-0.636850119f, 1.0f / 3.0f}, "Canvas/Move Stick"),
        Step(6, ScriptAction::Joystick, {0.0f, -0.0f}, "Canvas/\"Odd\"\\Name"),
        Step(7, ScriptAction::TouchBegin, {660.25f, 1e-7f}, "", 1),
        Step(8, ScriptAction::TouchMove, {3.4e38f, -1.17549435e-38f}, "", 2),
        Step(9, ScriptAction::TouchEnd, {660.25f, 390.0f}, "", 1),
    };
    Script read;
    std::vector<SceneProblem> problems;
    ASSERT_TRUE(ReadScriptText(ScriptText(script), "written.json", kFrameSeconds, read, problems))
        << ScriptText(script);
    ASSERT_EQ(read.steps.size(), script.steps.size());
    for (size_t i = 0; i < script.steps.size(); ++i)
    {
        SCOPED_TRACE(i);
        const ScriptStep& want = script.steps[i];
        const ScriptStep& got = read.steps[i];
        EXPECT_EQ(got.frame, want.frame);
        EXPECT_EQ(got.action, want.action);
        EXPECT_EQ(got.path, want.path);
        EXPECT_EQ(got.finger, want.finger);
        EXPECT_TRUE(SameBits(got.vector.x, want.vector.x)) << got.vector.x;
        EXPECT_TRUE(SameBits(got.vector.y, want.vector.y)) << got.vector.y;
    }
}

TEST(ExploreScriptTest, RefusesStepsThatAreNotInput)
{
    Script script;
    script.steps = {Step(6, ScriptAction::PlacePlayer, {0.0f, 0.0f}, "Door")};
    EXPECT_THROW(ScriptText(script), std::invalid_argument);
}

/// A stand-in for replaying: "stuck" when the input holds a touch with finger 3 and, at least
/// `gap` frames after it, one with finger 5. Counts the replays.
struct FakeReplay
{
    uint64_t gap = 10;
    int calls = 0;

    std::optional<ExploreRunResult> operator()(const Script& prefix)
    {
        ++calls;
        std::optional<uint64_t> three;
        for (const ScriptStep& step : prefix.steps)
        {
            if (step.finger == 3)
                three = step.frame;
            if (step.finger == 5 && three && step.frame >= *three + gap)
            {
                ExploreRunResult run;
                run.ending = RunEnding::Stuck;
                run.script = prefix;
                return run;
            }
        }
        return std::nullopt;
    }
};

ExploreRunResult NoisyStuckRun()
{
    ExploreRunResult run;
    run.ending = RunEnding::Stuck;
    for (uint64_t frame = 40; frame < 400; frame += 3)
    {
        const int finger = frame == 100 ? 3 : frame == 301 ? 5 : 0;
        run.script.steps.push_back(Step(frame, ScriptAction::TouchBegin, {1.0f, 2.0f}, "", finger));
    }
    run.sweepFirstStep = run.script.steps.size();
    return run;
}

TEST(ExploreShrinkTest, KeepsOnlyTheStepsThatMatterAndShortensTheWaitBetweenThem)
{
    FakeReplay fake;
    const ExploreRunResult shrunk = ShrinkStuckRun(
        NoisyStuckRun(), [&](const Script& s) { return fake(s); }, 200);
    ASSERT_EQ(shrunk.script.steps.size(), 2u);
    const ScriptStep& first = shrunk.script.steps[0];
    const ScriptStep& second = shrunk.script.steps[1];
    EXPECT_EQ(first.finger, 3);
    EXPECT_EQ(second.finger, 5);
    // Still stuck, and the 201-frame wait is down to less than twice what it needs.
    EXPECT_GE(second.frame - first.frame, fake.gap);
    EXPECT_LT(second.frame - first.frame, 2 * fake.gap);
    // Nothing moves before the run's first step: the level is not there earlier.
    EXPECT_GE(first.frame, 40u);
}

TEST(ExploreShrinkTest, StopsAtItsReplayBudgetWithTheBestFoundSoFar)
{
    FakeReplay fake;
    const ExploreRunResult shrunk = ShrinkStuckRun(
        NoisyStuckRun(), [&](const Script& s) { return fake(s); }, 5);
    EXPECT_EQ(fake.calls, 5);
    EXPECT_LT(shrunk.script.steps.size(), NoisyStuckRun().script.steps.size());
    EXPECT_TRUE(fake(shrunk.script).has_value());
}

TEST(ExploreShrinkTest, KeepsTheRunAsItWasWhenItsInputDoesNotReplayStuck)
{
    ExploreRunResult run = NoisyStuckRun();
    run.script.steps.erase(run.script.steps.begin() + 20); // the finger-3 step
    run.sweepFirstStep = run.script.steps.size();
    FakeReplay fake;
    const ExploreRunResult kept = ShrinkStuckRun(
        run, [&](const Script& s) { return fake(s); }, 50);
    EXPECT_EQ(kept.script.steps.size(), run.script.steps.size());
    EXPECT_EQ(fake.calls, 2); // the steps before the sweep, then the whole input
}

TEST(ExploreShrinkTest, ShrinksTheSweepTooWhenTheProbeFindsAWayOn)
{
    // The finger-5 step lies in the sweep: without it the probe is not stuck.
    ExploreRunResult run = NoisyStuckRun();
    run.sweepFirstStep = 70;
    FakeReplay fake;
    const ExploreRunResult shrunk = ShrinkStuckRun(
        run, [&](const Script& s) { return fake(s); }, 200);
    ASSERT_EQ(shrunk.script.steps.size(), 2u);
    EXPECT_EQ(shrunk.script.steps[1].finger, 5);
}

/// A stand-in for replaying a late-state run: the move stick carries the player (its deflection
/// a frame, held from step to step), and the run is "stuck" when the finger-5 touch comes within
/// `radius` of where the original run gave it, as a soft lock reached only at the end of a walk
/// that turns.
struct FakeWalk
{
    glm::vec2 target{0.0f};
    float radius = 30.0f;
    int calls = 0;

    /// Where the player stands when the finger-5 touch comes, if it does.
    static std::optional<glm::vec2> TouchPlace(const Script& script)
    {
        glm::vec2 place{0.0f};
        glm::vec2 stick{0.0f};
        uint64_t since = 0;
        for (const ScriptStep& step : script.steps)
        {
            place += stick * static_cast<float>(step.frame - since);
            since = step.frame;
            if (step.action == ScriptAction::Joystick)
                stick = step.vector;
            if (step.finger == 5)
                return place;
        }
        return std::nullopt;
    }

    std::optional<ExploreRunResult> operator()(const Script& prefix)
    {
        ++calls;
        const std::optional<glm::vec2> place = TouchPlace(prefix);
        if (!place || glm::distance(*place, target) > radius)
            return std::nullopt;
        ExploreRunResult run;
        run.ending = RunEnding::Stuck;
        run.script = prefix;
        return run;
    }
};

// Hundreds of steering steps on a walk that turns on its way to a late soft lock, and as many
// after it while the stuck player wanders, come down within the usual budget to a handful.
TEST(ExploreShrinkTest, ShrinksALateSoftLockToAShortScriptWithinItsBudget)
{
    ExploreRunResult run;
    run.ending = RunEnding::Stuck;
    for (uint64_t frame = 40; frame < 1100; frame += 2)
    {
        // East, then north, then wandering back; a thumb wobbles as it steers.
        const float heading = (frame < 440   ? 0.0f
                               : frame < 840 ? 1.57f
                                             : 3.5f) +
                              0.3f * std::sin(static_cast<float>(frame) * 0.37f);
        run.script.steps.push_back(
            Step(frame, ScriptAction::Joystick, {std::cos(heading), std::sin(heading)}, "Move"));
        if (frame == 840)
            run.script.steps.push_back(Step(frame, ScriptAction::TouchBegin, {1.0f, 2.0f}, "", 5));
    }
    run.sweepFirstStep = run.script.steps.size();
    FakeWalk fake;
    fake.target = *FakeWalk::TouchPlace(run.script);
    const ExploreRunResult shrunk = ShrinkStuckRun(
        run, [&](const Script& s) { return fake(s); }, 150);
    EXPECT_LE(fake.calls, 150);
    EXPECT_LE(shrunk.script.steps.size(), 8u) << ScriptText(shrunk.script);
    EXPECT_TRUE(fake(shrunk.script).has_value());
}

// A late soft lock needs two of the run's six answers. Followed straight from object to
// object, the plan of just those two gets the level stuck, and its short input is what the
// steps are then shrunk from.
TEST(ExploreShrinkTest, FindsTheFewestAnswersThatStillGetTheLevelStuck)
{
    ExploreRunResult run = NoisyStuckRun();
    for (const char* object : {"A", "B", "C", "D", "E", "F"})
        run.done.push_back({object, "Part", true});
    // A straight replay touches once per answer, finger 3 for "A" and finger 5 for "C", the
    // rest with finger 1, each twenty frames after the one before.
    int planReplays = 0;
    const PlanReplay planReplay = [&](const std::vector<PlanStep>& plan)
    {
        ++planReplays;
        ExploreRunResult replayed;
        replayed.ending = RunEnding::Stuck;
        uint64_t frame = 40;
        for (const PlanStep& step : plan)
        {
            const int finger = step.object == "A" ? 3 : step.object == "C" ? 5 : 1;
            replayed.script.steps.push_back(
                Step(frame += 20, ScriptAction::TouchBegin, {1.0f, 2.0f}, "", finger));
        }
        replayed.sweepFirstStep = replayed.script.steps.size();
        FakeReplay fake;
        return fake(replayed.script) ? std::optional(replayed) : std::nullopt;
    };
    FakeReplay fake;
    const ExploreRunResult shrunk = ShrinkStuckRun(
        run, [&](const Script& s) { return fake(s); }, 150, planReplay);
    EXPECT_GT(planReplays, 1);
    ASSERT_EQ(shrunk.script.steps.size(), 2u) << ScriptText(shrunk.script);
    EXPECT_EQ(shrunk.script.steps[0].finger, 3);
    EXPECT_EQ(shrunk.script.steps[1].finger, 5);
}

LevelSnapshot Settled()
{
    LevelSnapshot level;
    level.inLevel = true;
    level.progress = {1, 2, 0, 0, 0, 1};
    return level;
}

struct QuietCase
{
    const char* name;
    void (*change)(LevelSnapshot&);
    bool quiet;
};

class QuietWatchTest : public ::testing::TestWithParam<QuietCase>
{
};

// Ten settled frames, then one frame with the change: the quiet stretch goes on only when
// the change cannot move the level on.
TEST_P(QuietWatchTest, CountsOnlyFramesInWhichNothingCanMoveTheLevelOn)
{
    QuietWatch watch;
    for (uint64_t frame = 1; frame <= 10; ++frame)
        watch.Observe(Settled(), frame);
    ASSERT_EQ(watch.QuietFrames(), 9u); // the first frame has nothing to compare with
    LevelSnapshot changed = Settled();
    GetParam().change(changed);
    watch.Observe(changed, 11);
    EXPECT_EQ(watch.QuietFrames(), GetParam().quiet ? 10u : 0u);
    // The level settles where the change left it: a new quiet stretch, unless it never broke.
    LevelSnapshot after = Settled();
    after.progress = changed.progress;
    watch.Observe(after, 12);
    EXPECT_EQ(watch.QuietSince(), GetParam().quiet ? 2u : 12u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, QuietWatchTest,
    ::testing::Values(
        QuietCase{"Nothing", [](LevelSnapshot&) {}, true},
        QuietCase{"EnemyStandsStill", [](LevelSnapshot& l) { l.enemies = 1; }, true},
        QuietCase{"TimerRuns", [](LevelSnapshot& l) { l.timers = 1; }, false},
        QuietCase{"EnemyMoves", [](LevelSnapshot& l) { l.enemyActive = true; }, false},
        QuietCase{"ChoiceOpens", [](LevelSnapshot& l) { l.choiceOpen = true; }, false},
        QuietCase{"Paused", [](LevelSnapshot& l) { l.paused = true; }, false},
        QuietCase{"Won", [](LevelSnapshot& l) { l.won = true; }, false},
        QuietCase{"Lost", [](LevelSnapshot& l) { l.lost = true; }, false},
        QuietCase{"OutOfTheLevel", [](LevelSnapshot& l) { l.inLevel = false; }, false},
        QuietCase{"ScenarioStepAdvances", [](LevelSnapshot& l) { l.progress[1] = 3; }, false},
        QuietCase{"SlotEmpties", [](LevelSnapshot& l) { l.progress[5] = 0; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuietWatchTest, CountsACloseUpThatHoldsTheViewWhileNothingIsUnderWay)
{
    QuietWatch watch;
    LevelSnapshot closeUp = Settled();
    closeUp.closeUp = true;
    for (uint64_t frame = 1; frame <= 5; ++frame)
        watch.Observe(closeUp, frame);
    EXPECT_EQ(watch.HeldViewFrames(), 5u);
    closeUp.timers = 1; // the sequence that takes it away again
    watch.Observe(closeUp, 6);
    EXPECT_EQ(watch.HeldViewFrames(), 0u);
}

class ExploreRunTest : public ::testing::Test
{
protected:
    ExploreRunTest() { RegisterAllTypes(); }

    const SceneCatalog& Catalog(const std::filesystem::path& folder)
    {
        std::vector<SceneProblem> problems;
        catalog_ = SceneCatalog::Read(folder, problems);
        EXPECT_TRUE(catalog_) << (problems.empty() ? "" : problems.front().Text());
        return *catalog_;
    }

    std::optional<SceneCatalog> catalog_;
};

TEST_F(ExploreRunTest, ARunIsDecidedByItsSeedAlone)
{
    const SceneCatalog& catalog = Catalog(kLounge);
    ExploreConfig config;
    config.stuckSeconds = 5.0;
    config.maxSeconds = 60.0;
    std::vector<std::string> scripts;
    for (const uint64_t seed : {7u, 7u, 8u})
    {
        config.seed = seed;
        scripts.push_back(ScriptText(PlayExploreRun(catalog, Settings{}, config).script));
    }
    EXPECT_EQ(scripts[0], scripts[1]);
    EXPECT_NE(scripts[0], scripts[2]);
}

// Level 1 hides the camera stick until the move stick is used. A shrunk input can keep a camera
// step from before that while dropping the move step that showed the stick; replayed as given,
// the hidden stick would use up the tutorial and never show, and the level would look stuck.
TEST_F(ExploreRunTest, ReplaysNoStickStepWhileTheStickIsHidden)
{
    const SceneCatalog& catalog = Catalog(kGameScenes);
    ExploreConfig config;
    config.prefix.steps = {
        Step(37, ScriptAction::Joystick, {0.0f, 0.5f}, "Canvas/GameplayPanel/CameraStick")};
    config.play = false;
    config.stuckSeconds = 5.0;
    config.maxSeconds = 40.0;
    const ExploreRunResult probe = PlayExploreRun(catalog, Settings{}, config);
    EXPECT_NE(probe.ending, RunEnding::Stuck) << probe.why;
    ASSERT_FALSE(probe.script.steps.empty());
    EXPECT_GT(probe.script.steps.front().frame, 37u) << ScriptText(probe.script);
    EXPECT_THAT(probe.offered, ::testing::Contains("House/LivingRoom/CoffeeTable"));
}

TEST_F(ExploreRunTest, TakesBothAnswersAndWinsOverItsRuns)
{
    const SceneCatalog& catalog = Catalog(kLounge);
    AnswerCounts taken;
    std::map<RunEnding, int> endings;
    for (uint64_t seed = 1; seed <= 6; ++seed)
    {
        ExploreConfig config;
        config.seed = seed;
        config.stuckSeconds = 5.0;
        config.maxSeconds = 120.0;
        const ExploreRunResult run = PlayExploreRun(catalog, Settings{}, config);
        ++endings[run.ending];
        for (const auto& [object, right] : run.answers)
            ++(right ? taken[object].first : taken[object].second);
        EXPECT_EQ(run.objects, std::vector<std::string>{"Chair"});
    }
    EXPECT_GT(taken["Chair"].first, 0);
    EXPECT_GT(taken["Chair"].second, 0);
    EXPECT_GT(endings[RunEnding::Win], 0);
}

// A screen beside the chair hides its seat from the edge of its zone where the walk comes in
// (as level 1's open cupboard door hid the safe): a player steps in front of the chair and looks
// again, so every run gets the chair's choice answered.
TEST_F(ExploreRunTest, StepsInFrontOfWhatHidesTheObjectFromTheEdgeOfItsZone)
{
    const SceneCatalog& catalog = Catalog(kScreen);
    for (uint64_t seed = 1; seed <= 4; ++seed)
    {
        ExploreConfig config;
        config.seed = seed;
        config.stuckSeconds = 10.0;
        config.maxSeconds = 120.0;
        const ExploreRunResult run = PlayExploreRun(catalog, Settings{}, config);
        EXPECT_FALSE(run.answers.empty()) << "seed " << seed << ": " << run.why;
    }
}

/// Replays `script` as `run --start 1 --script` does, for `frames` frames, and tells how long
/// the level was quiet at the end, in frames.
uint64_t QuietAtTheEndOfReplay(const SceneCatalog& catalog, const Script& script, uint64_t frames)
{
    std::ostringstream lines;
    RunOutput output(lines);
    output.CaptureLog();
    Engine engine(EngineDesc{RunConfig{}.seed});
    EXPECT_TRUE(StartHeadless(engine, catalog, Settings{}, output));
    ScriptRunner runner(script);
    LevelReader reader(1);
    QuietWatch watch;
    for (uint64_t frame = 1; frame <= frames; ++frame)
    {
        output.SetFrame(frame);
        runner.RunDue(frame);
        if (frame == kServiceFrames)
            engine.Scenes().LoadScene(1);
        RunHeadlessFrame(engine);
        watch.Observe(reader.Read(frame), frame);
    }
    EXPECT_THAT(lines.str(), Not(HasSubstr(" error script")));
    return watch.QuietFrames();
}

class ExploreCommandTest : public ::testing::Test
{
protected:
    ExploreCommandTest() { RegisterAllTypes(); }

    int Run(std::vector<std::string> args)
    {
        out_.str("");
        err_.str("");
        return ExploreCommand(args, out_, err_);
    }

    std::ostringstream out_;
    std::ostringstream err_;
};

// A door that needs a key which nothing in the level hands over: the level is stuck from its
// first frame, the explorer says so, and its script replays into the same stuck level.
TEST_F(ExploreCommandTest, ReportsALevelWhoseRightAnswerNeedsAnItemNothingHandsOver)
{
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "eh-explore-vault";
    std::filesystem::remove_all(out);
    ASSERT_EQ(Run({"--scenes", kVault.string(), "--level", "1", "--runs", "2", "--seconds", "5",
                   "--out", out.string()}),
              1)
        << out_.str() << err_.str();
    const std::string report = out_.str();
    EXPECT_THAT(report, HasSubstr("LEVEL 1 runs=2 wins=0 losses=0 restarts=0 stuck=2"));
    EXPECT_THAT(
        report,
        HasSubstr("answer Door offered=0 right=0 wrong=0\n  untaken none\n  never-offered Door\n"));
    EXPECT_THAT(report, HasSubstr("EXPLORE seed=1 runs=2 result=stuck"));

    std::smatch found;
    ASSERT_TRUE(
        std::regex_search(report, found,
                          std::regex("STUCK level=1 seed=1 run=0 steps=(\\d+) input=\\d+"
                                     " frames=(\\d+)"
                                     " shrunk=\\w+ why=\"nothing moves the level on; "
                                     "scenario 1 step 0; the player can walk, stands at [^\"]+; "
                                     "no enemy\"\n  replay: "
                                     "escape-house run --scenes \\S+ --start 1 --frames "
                                     "\\d+ --script (\\S+)\n")))
        << report;
    Script script;
    std::vector<SceneProblem> problems;
    ASSERT_TRUE(ReadScript(found[3].str(), kFrameSeconds, script, problems));
    EXPECT_EQ(script.steps.size(), std::stoul(found[1].str()));
    // The sweep walks to the door and looks at it: input, and no more than it takes.
    EXPECT_GT(script.steps.size(), 0u);
    EXPECT_LT(script.steps.size(), 60u);

    SceneCatalog catalog = *SceneCatalog::Read(kVault, problems);
    const uint64_t frames = std::stoull(found[2].str());
    EXPECT_GE(QuietAtTheEndOfReplay(catalog, script, frames), static_cast<uint64_t>(5 * 60));
}

/// The report without its wall-clock times, which differ from run to run.
std::string WithoutWallTimes(const std::string& report)
{
    return std::regex_replace(report, std::regex("wall_seconds=\\S+"), "wall_seconds=");
}

// Runs spread over worker processes come back in run order and give the report of a serial
// run: the lounge's wins and answers, and the vault's stuck runs with their shrunk scripts.
TEST_F(ExploreCommandTest, GivesTheSameReportWithSeveralJobsAsWithOne)
{
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "eh-explore-jobs";
    struct Case
    {
        std::filesystem::path scenes;
        const char* runs;
        const char* shrinks;
    };
    for (const auto& [scenes, runs, shrinks] : {Case{kLounge, "7", "0"}, Case{kVault, "3", "1"}})
    {
        std::vector<std::string> reports;
        for (const char* jobs : {"1", "3"})
        {
            Run({"--scenes", scenes.string(), "--level", "1", "--runs", runs, "--seconds", "5",
                 "--shrink", shrinks, "--jobs", jobs, "--out", out.string()});
            EXPECT_EQ(err_.str(), "");
            reports.push_back(WithoutWallTimes(out_.str()));
        }
        EXPECT_THAT(reports[0], HasSubstr(std::string("runs=") + runs));
        EXPECT_EQ(reports[0], reports[1]);
    }
}

// One run picked out of a long exploration: played alone, by its own index, with its script
// written whatever its ending so that it can be replayed and watched.
TEST_F(ExploreCommandTest, PlaysOneRunByItsIndexAndWritesItsScript)
{
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "eh-explore-one";
    std::filesystem::remove_all(out);
    std::vector<std::string> texts;
    for (int twice = 0; twice < 2; ++twice)
    {
        EXPECT_EQ(Run({"--scenes", kLounge.string(), "--level", "1", "--run", "3", "--seconds", "5",
                       "--out", out.string()}),
                  0);
        EXPECT_EQ(err_.str(), "");
        EXPECT_THAT(out_.str(), HasSubstr("SCRIPT level=1 seed=1 run=3 ending="));
        EXPECT_THAT(out_.str(), HasSubstr("LEVEL 1 runs=1 "));
        EXPECT_THAT(out_.str(), HasSubstr("EXPLORE seed=1 runs=1 result=clean"));
        std::ifstream script(out / "level1-seed1-run3.json");
        ASSERT_TRUE(script) << out_.str();
        texts.emplace_back(std::istreambuf_iterator<char>(script),
                           std::istreambuf_iterator<char>());
    }
    EXPECT_FALSE(texts[0].empty());
    EXPECT_EQ(texts[0], texts[1]);
}

TEST_F(ExploreCommandTest, SaysSoWhenTheStuckScriptCannotBeWritten)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "eh-explore-file";
    std::ofstream(file) << "not a folder";
    EXPECT_EQ(Run({"--scenes", kVault.string(), "--level", "1", "--runs", "1", "--seconds", "5",
                   "--shrink", "0", "--out", file.string()}),
              1);
    EXPECT_THAT(err_.str(), HasSubstr("escape-house explore: "));
    EXPECT_THAT(err_.str(), HasSubstr(file.string()));
}

struct BadLine
{
    const char* name;
    std::vector<std::string> args;
};

class ExploreBadLineTest : public ::testing::TestWithParam<BadLine>
{
};

TEST_P(ExploreBadLineTest, IsRefusedWithStatusTwo)
{
    RegisterAllTypes();
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(ExploreCommand(GetParam().args, out, err), 2);
    EXPECT_THAT(err.str(), HasSubstr("escape-house explore: "));
    EXPECT_EQ(out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Lines, ExploreBadLineTest,
                         ::testing::Values(BadLine{"NoLevel", {"--runs", "3"}},
                                           BadLine{"LevelAndAll", {"--level", "1", "--all"}},
                                           BadLine{"LevelOutOfRange", {"--level", "9"}},
                                           BadLine{"NoRuns", {"--all", "--runs", "0"}},
                                           BadLine{"ShortWindow", {"--all", "--seconds", "0.5"}},
                                           BadLine{"UnknownOption", {"--all", "--speed", "2"}},
                                           BadLine{"NoJobs", {"--all", "--jobs", "0"}},
                                           BadLine{"StrayArgument", {"--all", "extra"}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
