#include "app/CommandLine.h"
#include "app/Commands.h"
#include "drivers/HeadlessRunner.h"

#include <cmath>

namespace eh::app
{

const char* const kRunUsage =
    "escape-house run [--scenes DIR] [--start N] [--script FILE] [--seconds S | --frames N]\n"
    "                 [--data-dir DIR] [--settings FILE] [--watch]\n"
    "  Plays the game headless with fixed 1/60 s frames and prints one line per event.\n"
    "  Defaults: the game's scenes, scene 0, 10 seconds. Progress and analytics stay in memory\n"
    "  unless --data-dir names a folder for them. --watch reloads the running scene when its\n"
    "  files change (a scene that fails the check is refused and the old one goes on), with\n"
    "  the frames paced to the clock.\n";

namespace
{
constexpr double kDefaultSeconds = 10.0;
// One day at 60 frames per second, 5,184,000 frames. FramesOf also derives the limit of --seconds
// from it, 86,400.
constexpr long long kMaxFrames = 60LL * 60 * 60 * 24;

void Report(const std::vector<SceneProblem>& problems, std::ostream& err)
{
    for (const SceneProblem& problem : problems)
    {
        err << problem.Text() << "\n";
    }
}

uint64_t FramesOf(const CommandLine& line)
{
    const auto frames = line.Integer("frames", 0, kMaxFrames);
    const auto seconds = line.Number("seconds", 0, static_cast<double>(kMaxFrames) * kFrameSeconds);
    if (frames && seconds)
        throw UsageError("give --seconds or --frames, not both");
    if (frames)
        return static_cast<uint64_t>(*frames);
    // Rounded rather than cut off, since dividing by an inexact 1/60 can land just below a whole
    // frame. The default of 10 seconds gives 600 frames.
    return static_cast<uint64_t>(std::llround(seconds.value_or(kDefaultSeconds) / kFrameSeconds));
}

int Run(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    if (!line.plain.empty())
        throw UsageError("unexpected argument '" + line.plain.front() + "'");
    RunConfig config;
    config.frames = FramesOf(line);
    const auto start = line.Integer("start", 0, 1000);
    config.start = static_cast<int>(start.value_or(0));
    if (config.start > 0 && config.frames <= kServiceFrames)
        throw UsageError("a level start needs more than " + std::to_string(kServiceFrames) +
                         " frames: scene 0 runs that many first");

    std::vector<SceneProblem> problems;
    const std::filesystem::path scenes = line.Option("scenes").value_or(DefaultScenesFolder());
    const auto catalog = SceneCatalog::Read(scenes, problems);
    if (!catalog)
    {
        Report(problems, err);
        return 1;
    }
    if (config.start >= static_cast<int>(catalog->Entries().size()))
        throw UsageError("--start " + std::to_string(config.start) + ": " +
                         catalog->ManifestFile().string() + " has scenes 0 to " +
                         std::to_string(catalog->Entries().size() - 1));
    if (const auto script = line.Option("script");
        script && !ReadScript(*script, kFrameSeconds, config.script, problems))
    {
        Report(problems, err);
        return 1;
    }

    RunOutput output(out);
    output.CaptureLog();
    config.settings = ToolSettings(line);
    config.watch = line.Flag("watch");
    return CheckedExitStatus(out, err, "run", RunHeadless(*catalog, config, output));
}
} // namespace

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try
    {
        return Run(CommandLine::Parse(
                       args,
                       {"scenes", "start", "script", "seconds", "frames", "data-dir", "settings"},
                       {"watch"}),
                   out, err);
    }
    catch (const UsageError& error)
    {
        err << "escape-house run: " << error.what() << "\n" << kRunUsage;
        return 2;
    }
}

} // namespace eh::app
