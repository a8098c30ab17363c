#include "app/CommandLine.h"
#include "app/Commands.h"
#include "drivers/ExploreCaptures.h"
#include "drivers/ExploreJobs.h"
#include "drivers/ExploreRun.h"
#include "drivers/ExploreScript.h"
#include "drivers/ExploreSearch.h"
#include "drivers/ExploreShrink.h"
#include "drivers/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>

namespace eh::app
{

const char* const kExploreUsage =
    "escape-house explore (--level N | --all) [--runs R] [--seed S] [--seconds T] [--out DIR]\n"
    "                     [--shrink K] [--jobs J] [--scenes DIR] [--data-dir DIR]\n"
    "                     [--settings FILE] [--run K] [--captures full|slice]\n"
    "  Plays each level R times (default 200) with a seeded random player through the sticks\n"
    "  and taps. A run that stays stuck for T seconds (default 20) of game time, or that has\n"
    "  not lost but whose level a search for a win can no longer win (doomed), is written to\n"
    "  DIR (default explore-stuck) as a run script, shrunk for the first K such runs of each\n"
    "  kind per level (default 2). Runs J at a time in worker processes (default: one per core),\n"
    "  with the same results as one at a time. Prints the endings and the coverage per level;\n"
    "  exit status 1 when a run got stuck, doomed or unfinished. --run K plays run K alone and\n"
    "  writes its script to DIR whatever its ending. --captures starts a capture from every\n"
    "  object's stand and the points around it instead, and fails when one does not end in a\n"
    "  loss within its bound (slice: fewer points and views).\n";

namespace
{
constexpr long long kDefaultRuns = 200;
constexpr double kDefaultStuckSeconds = 20.0;
constexpr long long kDefaultShrinks = 2;
constexpr int kShrinkReplays = 150;
/// A replayed input is given this long after its last step to show itself stuck again.
constexpr double kReplaySlackSeconds = 150.0;

// The checked command line. Explore fills it once, and the level loop only reads it.
struct ExploreOptions
{
    std::vector<int> levels;
    long long runs = kDefaultRuns;
    uint64_t seed = 1;
    double stuckSeconds = kDefaultStuckSeconds;
    long long shrinks = kDefaultShrinks;
    std::filesystem::path out = "explore-stuck";
    std::filesystem::path scenes;
    int jobs = 1;
    std::optional<long long> only; ///< --run: this run index alone
};

/// What the runs of one level came to.
struct LevelTally
{
    std::map<RunEnding, int> endings;
    // By object: the first number counts right answers, the second wrong ones.
    AnswerCounts answers;
    std::map<std::string, int> offered; ///< runs in which the object's choice showed
    std::set<std::pair<int, int>> states;
    // In the order first seen, which is also the order of the report's answer lines.
    std::vector<std::string> objects;
    uint64_t frames = 0;
    // Goes up for every stuck run of the kind, including those past the shrink limit.
    std::map<std::string, int> shrunk; ///< stuck runs shrunk, by kind
};

std::string Seconds(uint64_t frames)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(frames) * kFrameSeconds);
    return text;
}

ExploreRunResult Shrink(const SceneCatalog& catalog, const Settings& settings,
                        const ExploreConfig& config, const ExploreRunResult& stuck)
{
    const bool doomed = stuck.ending == RunEnding::Doomed;
    const auto probe = [&](ExploreConfig candidate,
                           uint64_t lastFrame) -> std::optional<ExploreRunResult>
    {
        candidate.play = false;
        if (doomed)
        {
            // Still doomed: what the candidate input leaves is not lost and the search finds no
            // win from it.
            candidate.solve = true;
            candidate.maxSeconds = static_cast<double>(lastFrame) * kFrameSeconds + kSearchSeconds;
            return DoomedBy(PlayExploreRun(catalog, settings, candidate));
        }
        candidate.maxSeconds = static_cast<double>(lastFrame) * kFrameSeconds +
                               config.stuckSeconds + kReplaySlackSeconds;
        ExploreRunResult run = PlayExploreRun(catalog, settings, candidate);
        if (run.ending != RunEnding::Stuck)
        {
            return std::nullopt;
        }
        return run;
    };
    const StuckReplay replay = [&](const Script& prefix)
    {
        ExploreConfig candidate = config;
        candidate.prefix = prefix;
        return probe(candidate, prefix.steps.empty() ? 0 : prefix.steps.back().frame);
    };
    // Following a plan straight takes no longer than the run took to do the same.
    const PlanReplay planReplay = [&](const std::vector<PlanStep>& plan)
    {
        ExploreConfig candidate = config;
        candidate.plan = plan;
        return probe(candidate, stuck.frames);
    };
    return ShrinkStuckRun(stuck, replay, kShrinkReplays, planReplay);
}

// Writes the input as a file such as level3-seed1-run17.json and returns its path. The name
// depends on level, seed and run alone, so repeating a command replaces the earlier file. Throws
// when the folder or the file cannot be written.
std::filesystem::path WriteScriptFile(const ExploreOptions& options, const ExploreConfig& config,
                                      long long run, const Script& input)
{
    // Does nothing when the folder is already there, so each script can ask for it.
    std::filesystem::create_directories(options.out);
    const std::filesystem::path file =
        options.out / ("level" + std::to_string(config.level) + "-seed" +
                       std::to_string(options.seed) + "-run" + std::to_string(run) + ".json");
    std::ofstream script(file);
    script << ScriptText(input);
    // Flushing here brings a late write error to light while it can still be thrown; the stream's
    // destructor would drop it. A file that failed to open is caught by the same test, because the
    // stream is already in its failed state.
    if (!script.flush())
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

// Gives the command that plays the written script again. The scenes folder is named only when the
// user gave one, so that otherwise the replay falls back on the default too.
std::string ReplayLine(const ExploreOptions& options, const ExploreConfig& config, uint64_t frames,
                       const std::filesystem::path& file)
{
    return "  replay: escape-house run" +
           (options.scenes.empty() ? "" : " --scenes " + options.scenes.string()) + " --start " +
           std::to_string(config.level) + " --frames " + std::to_string(frames) + " --script " +
           file.string() + "\n";
}

// Used for a run picked with --run that did not get stuck; stuck runs go through WriteStuck, which
// has more to tell.
void WriteScript(const ExploreOptions& options, const ExploreConfig& config, long long run,
                 const ExploreRunResult& result, std::ostream& out)
{
    const std::filesystem::path file = WriteScriptFile(options, config, run, result.script);
    out << "SCRIPT level=" << config.level << " seed=" << options.seed << " run=" << run
        << " ending=" << RunEndingName(result.ending) << " steps=" << result.script.steps.size()
        << " frames=" << result.frames << "\n"
        << ReplayLine(options, config, result.frames, file);
}

void WriteStuck(const ExploreOptions& options, const ExploreConfig& config, long long run,
                const ExploreRunResult& stuck, bool shrunk, std::ostream& out)
{
    const std::filesystem::path file = WriteScriptFile(options, config, run, stuck.script);
    out << (stuck.ending == RunEnding::Doomed ? "DOOMED" : "STUCK") << " level=" << config.level
        << " seed=" << options.seed << " run=" << run << " steps=" << stuck.script.steps.size()
        << " input=" << stuck.sweepFirstStep << " frames=" << stuck.frames
        << " shrunk=" << (shrunk ? "yes" : "no") << " why=\"" << stuck.why << "\"\n"
        << ReplayLine(options, config, stuck.frames, file);
}

// Adds one run to the level's totals. It is given the run as first played, so the replays made
// while shrinking do not count.
void Tally(LevelTally& tally, const ExploreRunResult& result)
{
    ++tally.endings[result.ending];
    tally.frames += result.frames;
    for (const auto& [object, right] : result.answers)
    {
        auto& counts = tally.answers[object];
        // The conditional picks the counter itself, not a copy, so the increment lands in the
        // tally.
        ++(right ? counts.first : counts.second);
    }
    // A run's offered objects form a set, so a run adds at most one per object, however often the
    // choice showed. The answer counts above can grow by more than one per run.
    for (const std::string& object : result.offered)
        ++tally.offered[object];
    tally.states.insert(result.states.begin(), result.states.end());
    for (const std::string& object : result.objects)
    {
        // A linear search keeps the list free of duplicates without losing its order.
        if (std::ranges::find(tally.objects, object) == tally.objects.end())
            tally.objects.push_back(object);
    }
}

void ReportLevel(int level, long long runs, const LevelTally& tally, double wallSeconds,
                 std::ostream& out)
{
    const auto count = [&](RunEnding ending)
    {
        const auto found = tally.endings.find(ending);
        return found == tally.endings.end() ? 0 : found->second;
    };
    out << "LEVEL " << level << " runs=" << runs << " wins=" << count(RunEnding::Win)
        << " losses=" << count(RunEnding::Lose) << " restarts=" << count(RunEnding::Restart)
        << " stuck=" << count(RunEnding::Stuck) << " doomed=" << count(RunEnding::Doomed)
        << " unfinished=" << count(RunEnding::Unfinished) << " missed=" << count(RunEnding::Missed)
        << " game_seconds=" << Seconds(tally.frames) << " wall_seconds=" << wallSeconds << "\n";
    std::vector<std::string> untaken;
    std::vector<std::string> unoffered;
    for (const std::string& object : tally.objects)
    {
        const auto found = tally.answers.find(object);
        const std::pair<int, int> counts =
            found == tally.answers.end() ? std::pair<int, int>{} : found->second;
        const auto shown = tally.offered.find(object);
        const int offered = shown == tally.offered.end() ? 0 : shown->second;
        out << "  answer " << object << " offered=" << offered << " right=" << counts.first
            << " wrong=" << counts.second << "\n";
        if (offered == 0)
            unoffered.push_back(object);
        if (offered > 0 && counts.first == 0)
            untaken.push_back(object + ":right");
        if (offered > 0 && counts.second == 0)
            untaken.push_back(object + ":wrong");
    }
    const auto list = [&](const char* name, const std::vector<std::string>& items)
    {
        out << "  " << name;
        for (const std::string& item : items)
            out << " " << item;
        out << (items.empty() ? " none\n" : "\n");
    };
    list("untaken", untaken);
    list("never-offered", unoffered);
    out << "  states";
    for (const auto& [scenario, step] : tally.states)
        out << " " << scenario << "/" << step;
    out << "\n";
}

/// Explores one level; what failed, by ending.
std::map<RunEnding, int> ExploreLevel(const SceneCatalog& catalog, const Settings& settings,
                                      const ExploreOptions& options, int level, std::ostream& out)
{
    const auto started = std::chrono::steady_clock::now();
    const long long first = options.only.value_or(0);
    std::vector<ExploreConfig> configs(options.only ? 1 : static_cast<size_t>(options.runs));
    for (size_t index = 0; index < configs.size(); ++index)
    {
        configs[index].level = level;
        configs[index].seed =
            ExploreRunSeed(options.seed, level, first + static_cast<long long>(index));
        configs[index].stuckSeconds = options.stuckSeconds;
    }
    const std::vector<ExploreRunResult> results =
        PlayExploreRuns(catalog, settings, configs, options.jobs);
    LevelTally tally;
    for (size_t index = 0; index < results.size(); ++index)
    {
        const ExploreRunResult& result = results[index];
        const ExploreConfig& config = configs[index];
        const long long run = first + static_cast<long long>(index);
        Tally(tally, result);
        if (result.ending == RunEnding::Unfinished)
            out << "UNFINISHED level=" << level << " seed=" << options.seed << " run=" << run
                << " frames=" << result.frames << " why=\"" << result.why << "\"\n";
        if (result.ending != RunEnding::Stuck && result.ending != RunEnding::Doomed)
        {
            // A single run asked for is written whatever its ending, so that it can be replayed.
            if (options.only)
                WriteScript(options, config, run, result, out);
            continue;
        }
        const bool shrink = tally.shrunk[result.kind]++ < options.shrinks;
        const ExploreRunResult shrunk = shrink ? Shrink(catalog, settings, config, result) : result;
        WriteStuck(options, config, run, shrunk,
                   shrunk.script.steps.size() < result.script.steps.size(), out);
        out.flush();
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    ReportLevel(level, static_cast<long long>(configs.size()), tally, wall.count(), out);
    out.flush();
    std::map<RunEnding, int> failed;
    for (const RunEnding ending : {RunEnding::Stuck, RunEnding::Doomed, RunEnding::Unfinished})
    {
        if (tally.endings[ending] > 0)
            failed[ending] = tally.endings[ending];
    }
    return failed;
}

/// Sweeps the captures of `level`; true when every one ended in a loss within its bound.
bool SweepLevelCaptures(const SceneCatalog& catalog, const Settings& settings, int level,
                        const CaptureSweep& sweep, std::ostream& out)
{
    const auto started = std::chrono::steady_clock::now();
    const std::vector<CaptureResult> results = SweepCaptures(catalog, settings, level, sweep);
    int lost = 0;
    uint64_t slowest = 0;
    for (const CaptureResult& result : results)
    {
        if (result.lost)
        {
            ++lost;
            slowest = std::max(slowest, result.frames);
            continue;
        }
        char line[256];
        std::snprintf(
            line, sizeof(line),
            "CAPTURE level=%d near=%s from=(%.2f, %.2f, %.2f) yaw=%.0f ended=none "
            "frames=%llu\n",
            level, result.start.near.c_str(), static_cast<double>(result.start.position.x),
            static_cast<double>(result.start.position.y),
            static_cast<double>(result.start.position.z), static_cast<double>(result.start.yaw),
            static_cast<unsigned long long>(result.frames));
        out << line;
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    out << "CAPTURES level=" << level << " starts=" << results.size() << " lost=" << lost
        << " bound_seconds=" << sweep.boundSeconds << " slowest_seconds=" << Seconds(slowest)
        << " wall_seconds=" << wall.count() << "\n";
    out.flush();
    return !results.empty() && lost == static_cast<int>(results.size());
}

/// "clean", or the kinds of failure joined by '+' ("stuck+doomed").
std::string ResultName(const std::map<RunEnding, int>& failed)
{
    std::string name;
    for (const auto& [ending, runs] : failed)
        name += (name.empty() ? "" : "+") + std::string(RunEndingName(ending));
    return name.empty() ? "clean" : name;
}

int Explore(const CommandLine& line, bool all, std::ostream& out, std::ostream& err)
{
    if (!line.plain.empty())
        throw UsageError("unexpected argument '" + line.plain.front() + "'");
    ExploreOptions options;
    const auto level = line.Integer("level", 1, 1000);
    if (level.has_value() == all)
        throw UsageError("give --level N or --all");
    options.runs = line.Integer("runs", 1, 1000000).value_or(kDefaultRuns);
    options.only = line.Integer("run", 0, 1000000);
    options.seed = static_cast<uint64_t>(line.Integer("seed", 0, 1LL << 53).value_or(1));
    options.stuckSeconds = line.Number("seconds", 1, 3600).value_or(kDefaultStuckSeconds);
    options.shrinks = line.Integer("shrink", 0, 1000000).value_or(kDefaultShrinks);
    options.out = line.Option("out").value_or("explore-stuck");
    options.scenes = line.Option("scenes").value_or("");
    // Every core by default: a run depends on its seed alone, so the report is the same for any
    // number of jobs, and the long runs are only practical spread over the machine.
    options.jobs = static_cast<int>(
        line.Integer("jobs", 1, 1024).value_or(std::max(1u, std::thread::hardware_concurrency())));

    std::vector<SceneProblem> problems;
    const auto catalog = SceneCatalog::Read(
        options.scenes.empty() ? DefaultScenesFolder() : options.scenes, problems);
    if (!catalog)
    {
        for (const SceneProblem& problem : problems)
            err << problem.Text() << "\n";
        return 1;
    }
    const int scenes = static_cast<int>(catalog->Entries().size());
    if (level && *level >= scenes)
        throw UsageError("--level " + std::to_string(*level) + ": " +
                         catalog->ManifestFile().string() + " has levels 1 to " +
                         std::to_string(scenes - 1));
    for (int each = level ? static_cast<int>(*level) : 1; each <= (level ? *level : scenes - 1);
         ++each)
        options.levels.push_back(each);

    const Settings settings = ToolSettings(line);
    if (const auto captures = line.Option("captures"))
    {
        if (*captures != "full" && *captures != "slice")
            throw UsageError("--captures " + *captures + ": give full or slice");
        const CaptureSweep sweep = *captures == "full" ? CaptureSweep{} : CaptureSlice();
        bool clean = true;
        for (const int each : options.levels)
            clean = SweepLevelCaptures(*catalog, settings, each, sweep, out) && clean;
        out << "CAPTURES result=" << (clean ? "clean" : "failed") << "\n";
        return clean ? 0 : 1;
    }
    std::map<RunEnding, int> failed;
    for (const int each : options.levels)
    {
        for (const auto& [ending, runs] : ExploreLevel(*catalog, settings, options, each, out))
            failed[ending] += runs;
    }
    out << "EXPLORE seed=" << options.seed << " runs=" << (options.only ? 1 : options.runs)
        << " result=" << ResultName(failed) << "\n";
    return failed.empty() ? 0 : 1;
}
} // namespace

int ExploreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try
    {
        // --all is a flag; the command-line reader takes options with values.
        std::vector<std::string> rest;
        std::ranges::copy_if(args, std::back_inserter(rest),
                             [](const std::string& arg) { return arg != "--all"; });
        const bool all = rest.size() != args.size();
        return Explore(
            CommandLine::Parse(rest, {"level", "runs", "seed", "seconds", "out", "shrink", "jobs",
                                      "scenes", "data-dir", "settings", "run", "captures"}),
            all, out, err);
    }
    catch (const UsageError& error)
    {
        err << "escape-house explore: " << error.what() << "\n" << kExploreUsage;
        return 2;
    }
    catch (const std::exception& error)
    {
        // The stuck script could not be written (an --out that is a file, a full disk).
        err << "escape-house explore: " << error.what() << "\n";
        return 1;
    }
}

} // namespace eh::app
