#include "drivers/ExploreRun.h"

#include "drivers/AutoplayInternal.h"
#include "drivers/HeadlessRunner.h"
#include "drivers/RunOutput.h"

#include "level/LevelManager.h"
#include "platform/Engine.h"
#include "platform/scene/SceneManager.h"
#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <streambuf>

namespace eh::app
{
namespace
{
/// Swallows what it is given: a run's event lines are not wanted here.
class NullBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return c; }
};

/// How often the level's interactable objects are listed, frames.
constexpr uint64_t kObjectsEveryFrames = 30;

using autoplay::FramesOf;

/// "close-up", "captured-enemy", "captured-no-enemy" or "quiet".
std::string KindOf(const LevelSnapshot& level, bool heldView)
{
    const bool captured = level.progress.size() > 3 && level.progress[3] != 0;
    if (heldView)
        return "close-up";
    if (captured)
        return level.enemies > 0 ? "captured-enemy" : "captured-no-enemy";
    return "quiet";
}

std::string Why(const QuietWatch& watch, bool heldView)
{
    const LevelSnapshot& level = watch.Last();
    std::string why = heldView ? "a close-up camera holds the view" : "nothing moves the level on";
    why += "; scenario " + std::to_string(level.scenario) + " step " +
           std::to_string(level.scenarioStep);
    if (level.progress.size() > 3 && level.progress[3] != 0)
    {
        why += "; the player is captured";
    }
    char where[96];
    std::snprintf(where, sizeof(where), "; the player %s at (%.2f, %.2f, %.2f)",
                  level.controls ? "can walk, stands" : "cannot walk, stands",
                  static_cast<double>(level.feet.x), static_cast<double>(level.feet.y),
                  static_cast<double>(level.feet.z));
    why += where;
    char enemy[96];
    std::snprintf(enemy, sizeof(enemy), "; the nearest of %d enemies stands %.2f m away",
                  level.enemies, static_cast<double>(level.enemyDistance));
    why += level.enemies == 0 ? std::string("; no enemy") : std::string(enemy);
    // What keeps a run that never ends from counting as quiet.
    if (level.timers > 0)
        why += "; " + std::to_string(level.timers) + " sequences or delayed calls under way";
    if (level.choiceOpen)
        why += "; a choice is open";
    if (level.enemyActive)
        why += "; an enemy moves";
    if (level.paused)
        why += "; paused";
    return why;
}
} // namespace

uint64_t ExploreRunSeed(uint64_t seed, int level, long long run)
{
    uint64_t z = seed * 0x9E3779B97F4A7C15ull +
                 static_cast<uint64_t>(level) * 0xBF58476D1CE4E5B9ull + static_cast<uint64_t>(run) +
                 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

const char* RunEndingName(RunEnding ending)
{
    switch (ending)
    {
    case RunEnding::Win:
        return "win";
    case RunEnding::Lose:
        return "lose";
    case RunEnding::Restart:
        return "restart";
    case RunEnding::Stuck:
        return "stuck";
    case RunEnding::Doomed:
        return "doomed";
    case RunEnding::Missed:
        return "missed";
    case RunEnding::Unfinished:
        break;
    }
    return "unfinished";
}

ExploreRunResult PlayExploreRun(const SceneCatalog& catalog, const Settings& settings,
                                const ExploreConfig& config)
{
    NullBuffer nothing;
    std::ostream sink(&nothing);
    RunOutput output(sink);
    output.CaptureLog();
    ExploreRunResult result;
    Engine engine(EngineDesc{RunConfig{}.seed});
    if (!StartHeadless(engine, catalog, settings, output))
    {
        result.why = "scene 0 did not load";
        return result;
    }
    const uint64_t stuckFrames = FramesOf(config.stuckSeconds);
    ExploreBot bot(config.seed, config.prefix, config.play, stuckFrames, config.plan, config.solve);
    LevelReader reader(config.level);
    QuietWatch watch;
    const uint64_t lastFrame = FramesOf(config.maxSeconds);
    bool sweptStuck = false;
    for (uint64_t frame = 1; frame <= lastFrame; ++frame)
    {
        output.SetFrame(frame);
        bot.BeforeFrame(frame, watch);
        if (frame == kServiceFrames)
        {
            engine.Scenes().LoadScene(config.level);
        }
        RunHeadlessFrame(engine);
        const LevelSnapshot snapshot = reader.Read(frame);
        watch.Observe(snapshot, frame);
        bot.AfterFrame(frame, watch);
        result.frames = frame;
        if (snapshot.inLevel && frame % kObjectsEveryFrames == 0)
        {
            // Objects come into the level as it goes on (a music box found under the bed).
            for (const Ref<SceneObject>& object : Interactables())
            {
                if (std::ranges::find(result.objects, object->Path()) == result.objects.end())
                {
                    result.objects.push_back(object->Path());
                }
            }
        }
        if (snapshot.inLevel)
        {
            result.states.emplace(snapshot.scenario, snapshot.scenarioStep);
        }
        const bool heldView = watch.HeldViewFrames() >= stuckFrames;
        // A search keeps sweeping with other items in hand until it gives up.
        const bool quiet =
            config.solve ? bot.GaveUp()
                         : watch.QuietFrames() >= stuckFrames && bot.SweptSince(watch.QuietSince());
        if (snapshot.won || snapshot.lost || bot.Restarted() || heldView || quiet)
        {
            result.ending = snapshot.won      ? RunEnding::Win
                            : snapshot.lost   ? RunEnding::Lose
                            : bot.Restarted() ? RunEnding::Restart
                                              : RunEnding::Stuck;
            if (result.ending == RunEnding::Stuck)
            {
                result.why = Why(watch, heldView);
                result.kind = KindOf(watch.Last(), heldView);
                sweptStuck = !heldView;
            }
            break;
        }
    }
    if (result.ending == RunEnding::Unfinished)
    {
        result.why = Why(watch, false);
    }
    result.script = bot.Recorded();
    // Only a quiet stretch needs the sweep's steps to show it stuck; they follow the shrinkable
    // part.
    // A search's input is the state it started from; the rest is the search.
    result.sweepFirstStep = config.solve ? bot.PrefixSteps()
                            : sweptStuck ? bot.SweepFirstStep()
                                         : result.script.steps.size();
    result.checkStep = std::min({bot.FirstWrongStep().value_or(result.script.steps.size()),
                                 bot.RestartStep().value_or(result.script.steps.size()),
                                 result.script.steps.size()});
    result.last = watch.Last();
    result.answers = bot.Answers();
    result.done = bot.Done();
    result.offered = bot.Offered();
    return result;
}

} // namespace eh::app
