#include "app/CommandLine.h"
#include "drivers/Autoplay.h"
#include "drivers/HeadlessRunner.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace eh::app
{

const char* const kAutoplayUsage =
    "escape-house autoplay (--level N [--path NAME] | --all) [--scenes DIR] [--data-dir DIR]\n"
    "                      [--settings FILE] [--soak SECONDS]\n"
    "  Plays walkthrough paths (DIR/walkthroughs/*.json) headless with the sticks and taps, each\n"
    "  from scene 0 in a new engine, and prints each run's lines as run does, then\n"
    "  \"RESULT level=N path=NAME outcome=win|lose|none seconds=S frames=F\". Exit 0 when every\n"
    "  path ends as expected. Without --data-dir the store stays in memory.\n"
    "  --soak S: plays the paths round after round for S seconds of game time, printing only\n"
    "  the RESULT lines and a SOAK line; exit 1 also when the resident memory at the end is more\n"
    "  than 2 MiB above that after the warm-up (the first round, and two runs at least).\n";

namespace
{
/// One path to play.
struct Run
{
    // Both values come from one LevelWalkthrough. `path` is borrowed from its `paths` vector, not
    // owned.
    int level;
    const WalkPath* path;
};

/// After the warm-up the resident memory may grow by this much (the allocator's pools settling),
/// and not more.
constexpr long kSoakToleranceKib = 2 * 1024;
/// The warm-up is the first round, and at least this many runs: the second engine settles into
/// the memory that the first one freed, and only from then on is the footprint steady.
constexpr int kWarmUpRuns = 2;

void Report(const std::vector<SceneProblem>& problems, std::ostream& err)
{
    for (const SceneProblem& problem : problems)
    {
        err << problem.Text() << "\n";
    }
}

std::string Names(const LevelWalkthrough& walkthrough)
{
    std::string names;
    for (const WalkPath& path : walkthrough.paths)
    {
        // The separator goes in front of every name but the first, so "a" and "b" give "a, b".
        names += (names.empty() ? "" : ", ") + path.name;
    }
    return names;
}

// Filters by level and by path name; an absent filter lets everything through. A name needs a
// level with it, since the error text reads *level; Autoplay checks that before calling.
std::vector<Run> ChooseRuns(const std::vector<LevelWalkthrough>& levels,
                            std::optional<long long> level, std::optional<std::string> name)
{
    std::vector<Run> runs;
    for (const LevelWalkthrough& walkthrough : levels)
    {
        if (level && walkthrough.level != *level)
        {
            continue;
        }
        for (const WalkPath& path : walkthrough.paths)
        {
            if (!name || path.name == *name)
            {
                runs.push_back(Run{walkthrough.level, &path});
            }
        }
        // Only a walkthrough that passed the level filter gets here, so the message can list the
        // paths that this level does have. A level without any walkthrough falls through to the
        // check after the loop.
        if (name && runs.empty())
        {
            throw UsageError("level " + std::to_string(*level) + " has no path '" + *name +
                             "'; its paths: " + Names(walkthrough));
        }
    }
    if (level && runs.empty())
    {
        throw UsageError("no walkthrough has paths for level " + std::to_string(*level));
    }
    return runs;
}

/// Plays `run` and writes its lines and RESULT line; true when it ended as expected.
bool PlayRun(const SceneCatalog& catalog, const Settings& settings, const Run& run,
             RunOutput& output, std::ostream& out, double& seconds)
{
    const AutoplayResult result = PlayPath(catalog, settings, run.level, *run.path, output);
    // A running total over all calls, in game time; Soak uses it to decide when to stop.
    seconds += result.seconds;
    // Written to `out` rather than `output`, so the RESULT line still appears when a soak discards
    // the frame lines.
    out << ResultLine(run.level, run.path->name, result) << "\n";
    return result.outcome == run.path->expected;
}

/// The process's resident memory in KiB, from the kernel's page counts.
long ResidentKib()
{
    // The first number in statm is the total program size and the second the resident part, both
    // in pages; the first is read only to get past it. With 4096-byte pages, 1000 resident pages
    // give 4000 KiB. If the file can't be read, the result is 0.
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature, so both are asked.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// Plays whole rounds until the warm-up is measured, one more round is done and `soakSeconds` of
// game time have passed. With one path of 40 s and a soak of 100 s, round 2 ends the warm-up,
// round 3 is the one after it, and the loop stops at 120 s.
int Soak(const SceneCatalog& catalog, const Settings& settings, const std::vector<Run>& runs,
         double soakSeconds, RunOutput& output, std::ostream& out)
{
    double seconds = 0.0;
    int rounds = 0;
    int played = 0;
    int failed = 0;
    int roundsAfterWarmUp = 0;
    // Negative means not measured yet; a real reading is 0 or more.
    long warm = -1;
    // One round after the warm-up at least, so that there is an end to hold against it.
    while (warm < 0 || roundsAfterWarmUp < 1 || seconds < soakSeconds)
    {
        for (const Run& run : runs)
        {
            // A failed run is counted and the soak goes on; the count decides the exit status at
            // the end.
            failed += PlayRun(catalog, settings, run, output, out, seconds) ? 0 : 1;
            ++played;
        }
        ++rounds;
        // Tested before the reading is taken, so the round that completes the warm-up doesn't
        // count as one after it.
        if (warm >= 0)
            ++roundsAfterWarmUp;
        else if (played >= kWarmUpRuns)
            warm = ResidentKib();
    }
    const long end = ResidentKib();
    // Negative when memory shrank, which passes as flat. From 50000 KiB, an end of 52048 is still
    // flat and 52049 is growing.
    const long growth = end - warm;
    // The sanitizer's quarantine holds freed memory back on purpose, so only its leak check
    // speaks for memory there.
    const bool flat = kAddressSanitizer || growth <= kSoakToleranceKib;
    char line[256];
    std::snprintf(line, sizeof(line),
                  "SOAK rounds=%d runs=%d failed=%d seconds=%.1f rss_warm_kib=%ld rss_end_kib=%ld "
                  "growth_kib=%ld memory=%s",
                  rounds, played, failed, seconds, warm, end, growth,
                  kAddressSanitizer ? "unchecked(asan)" : (flat ? "flat" : "growing"));
    out << line << "\n";
    return failed == 0 && flat ? 0 : 1;
}

int Autoplay(const CommandLine& line, bool all, std::ostream& out, std::ostream& err)
{
    if (!line.plain.empty())
        throw UsageError("unexpected argument '" + line.plain.front() + "'");
    const auto level = line.Integer("level", 1, 1000);
    const auto name = line.Option("path");
    if (all == level.has_value())
        throw UsageError("give --level N or --all");
    if (name && !level)
        throw UsageError("--path needs --level");
    const auto soak = line.Number("soak", 1.0, 1e7);

    std::vector<SceneProblem> problems;
    const std::filesystem::path scenes = line.Option("scenes").value_or(DefaultScenesFolder());
    const auto catalog = SceneCatalog::Read(scenes, problems);
    const auto levels =
        catalog ? ReadWalkthroughs(scenes / "walkthroughs", problems) : std::nullopt;
    if (!levels)
    {
        Report(problems, err);
        return 1;
    }
    const std::vector<Run> runs = ChooseRuns(*levels, level, name);
    for (const Run& run : runs)
    {
        if (run.level >= static_cast<int>(catalog->Entries().size()))
            throw UsageError("level " + std::to_string(run.level) + ": " +
                             catalog->ManifestFile().string() + " has scenes 0 to " +
                             std::to_string(catalog->Entries().size() - 1));
    }

    // A soak's lines of every frame of an hour would swamp the output; its RESULT lines tell
    // enough.
    std::ostream discard(nullptr);
    RunOutput output(soak ? discard : out);
    output.CaptureLog();
    Settings settings = ToolSettings(line);
    if (soak)
        return CheckedExitStatus(out, err, "autoplay",
                                 Soak(*catalog, settings, runs, *soak, output, out));

    std::vector<std::string> failures;
    double seconds = 0.0;
    for (const Run& run : runs)
    {
        if (!PlayRun(*catalog, settings, run, output, out, seconds))
            failures.push_back("level " + std::to_string(run.level) + " path " + run.path->name +
                               " (expected " + OutcomeName(run.path->expected) + ")");
    }
    out.flush();
    for (const std::string& failure : failures)
    {
        err << "escape-house autoplay: did not end as expected: " << failure << "\n";
    }
    return CheckedExitStatus(out, err, "autoplay", failures.empty() ? 0 : 1);
}
} // namespace

// Returns 2 with the usage text for a UsageError thrown anywhere below, including a level or path
// that doesn't exist. Other exceptions pass through to the caller.
int AutoplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try
    {
        // --all is a flag; the command-line reader takes options with values.
        std::vector<std::string> rest;
        std::copy_if(args.begin(), args.end(), std::back_inserter(rest),
                     [](const std::string& arg) { return arg != "--all"; });
        // A shorter copy means that --all was there; giving it twice is the same as once.
        const bool all = rest.size() != args.size();
        return Autoplay(
            CommandLine::Parse(rest, {"level", "path", "scenes", "data-dir", "settings", "soak"}),
            all, out, err);
    }
    catch (const UsageError& error)
    {
        err << "escape-house autoplay: " << error.what() << "\n" << kAutoplayUsage;
        return 2;
    }
}

} // namespace eh::app
