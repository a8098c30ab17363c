#pragma once

#include "drivers/ExploreBot.h"
#include "platform/scene/SceneCatalog.h"
#include "platform/scene/ScriptFile.h"
#include "platform/store/Settings.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace eh::app
{

/// How an explored run ended.
enum class RunEnding
{
    Win,
    Lose,
    Restart,   ///< the pause panel's restart was tapped
    Stuck,     ///< see docs/explore.md
    Doomed,    ///< not lost, but the level can no longer be won (see docs/explore.md)
    Missed,    ///< looked stuck to its sweep, but a search for a win won from there
    Unfinished ///< none of these within the run's length
};
/// "win", "lose", "restart", "stuck", "doomed", "missed", "unfinished".
const char* RunEndingName(RunEnding ending);

/// The explorer's seed for run `run` of `level` under the command's `seed`: different and
/// repeatable for each run of each level.
uint64_t ExploreRunSeed(uint64_t seed, int level, long long run);

struct ExploreConfig
{
    int level = 1;
    uint64_t seed = 1;          ///< of the explorer's choices (the game's own source is fixed)
    double stuckSeconds = 20.0; ///< how long the level must stay stuck
    double maxSeconds = 900.0;  ///< of game time, after which the run is unfinished
    Script prefix;              ///< input to replay first
    bool play = true;           ///< after the prefix: play at random, or only probe the level
    std::vector<PlanStep> plan; ///< when not playing: followed before the probe
    bool solve = false;         ///< when not playing: search for a win instead of probing
};

struct ExploreRunResult
{
    RunEnding ending = RunEnding::Unfinished;
    uint64_t frames = 0;
    std::string why;           ///< for a stuck or unfinished run: what the level looked like
    std::string kind;          ///< for a stuck or doomed run: the kind, to tell them apart
    Script script;             ///< every input step given, by frame: replays the run
    size_t sweepFirstStep = 0; ///< the steps from here on are the sweep that showed it stuck
    std::vector<std::pair<std::string, bool>> answers; ///< answers that took: object, right
    std::vector<PlanStep> done;           ///< the answers that took and the items held, in order
    std::set<std::string> offered;        ///< objects whose choice showed while pointed at
    std::set<std::pair<int, int>> states; ///< scenario registry states reached: type, step
    std::vector<std::string> objects;     ///< the level's interactable objects, by path
    /// Where a search for a win starts from: the index in `script` of the first wrong answer's
    /// tap, else of the restart's tap, else the whole script.
    size_t checkStep = 0;
    LevelSnapshot last; ///< the level after the last frame played
};

/// Plays one run as `escape-house run --start LEVEL --script` would replay it: a new engine
/// from scene 0 with the game's fixed seed, the level loaded after the service frames, and the
/// explorer's input given before each frame. Log lines are swallowed. A search for a win
/// (`solve`) that gives up, or whose close-up holds the view, ends stuck.
ExploreRunResult PlayExploreRun(const SceneCatalog& catalog, const Settings& settings,
                                const ExploreConfig& config);

} // namespace eh::app
