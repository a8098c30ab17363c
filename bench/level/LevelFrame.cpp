// level_frame: the whole game's frame rate in level 1 as shipped, with the autoplay bot walking
// the level's first walkthrough path through the sticks and taps (hooks, physics, navigation,
// animators, the user-interface model, sequences and the headless log all run as in a game).

#include "GameTypes.h"
#include "app/CommandLine.h"
#include "drivers/Autoplay.h"
#include "drivers/HeadlessRunner.h"
#include "platform/Engine.h"
#include "platform/scene/SceneManager.h"
#include "support/Allocations.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

namespace
{
constexpr int kLevel = 1;

/// A headless game from scene 0 with the bot on the path, run until the level has loaded.
struct Session
{
    Session(const eh::SceneCatalog& catalog, const eh::app::WalkPath& path)
        : output(discard), bot(kLevel, path)
    {
        output.CaptureLog();
        started = eh::app::StartHeadless(engine, catalog, eh::Settings{}, output);
        eh::app::UnlockLevel(engine.Store(), kLevel);
        while (started && !bot.Finished() && engine.Scenes().ActiveIndex() != kLevel)
        {
            Frame();
        }
    }

    void Frame()
    {
        output.SetFrame(++frame);
        bot.BeforeFrame();
        eh::app::RunHeadlessFrame(engine);
        bot.AfterFrame();
    }

    // The log lines are formatted as a headless run does, and dropped.
    std::ostream discard{nullptr};
    eh::app::RunOutput output;
    eh::Engine engine;
    eh::app::AutoplayBot bot;
    uint64_t frame = 0;
    bool started = false;
};

/// One measured frame, apart from the frames of getting to the level, so that a profiler can
/// count the measured frames alone (callgrind --toggle-collect='*TimedFrame*').
[[gnu::noinline]] void TimedFrame(Session& session)
{
    session.Frame();
}

double PeakRssMib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_LevelFrame(benchmark::State& state)
{
    RegisterAllTypes();
    std::vector<eh::SceneProblem> problems;
    const auto scenes = eh::app::DefaultScenesFolder();
    const auto catalog = eh::SceneCatalog::Read(scenes, problems);
    const auto levels =
        catalog ? eh::app::ReadWalkthroughs(scenes / "walkthroughs", problems) : std::nullopt;
    const eh::app::LevelWalkthrough* level = nullptr;
    for (size_t i = 0; levels && i < levels->size(); ++i)
    {
        level = (*levels)[i].level == kLevel ? &(*levels)[i] : level;
    }
    if (!level || level->paths.empty())
    {
        state.SkipWithError(problems.empty() ? "level 1 has no walkthrough path"
                                             : problems.front().Text().c_str());
        return;
    }
    const eh::app::WalkPath& path = level->paths.front();
    auto session = std::make_unique<Session>(*catalog, path);
    int64_t plays = 1;
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        if (session->bot.Finished())
        {
            // The path is over: play it again from the menu, outside the measured time.
            state.PauseTiming();
            session.reset();
            session = std::make_unique<Session>(*catalog, path);
            ++plays;
            state.ResumeTiming();
        }
        if (!session->started)
        {
            state.SkipWithError("scene 0 did not load");
            return;
        }
        const uint64_t before = eh::bench::Allocations();
        eh::bench::TraceAllocations(true);
        TimedFrame(*session);
        eh::bench::TraceAllocations(false);
        allocations += eh::bench::Allocations() - before;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["plays"] = static_cast<double>(plays);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["peak_rss_mib"] = PeakRssMib();
    state.SetLabel(path.name);
}
BENCHMARK(BM_LevelFrame)->Name("level_frame")->Unit(benchmark::kMicrosecond)->MinTime(5.0);

} // namespace

BENCHMARK_MAIN();
