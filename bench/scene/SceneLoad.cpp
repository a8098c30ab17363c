// scene_load/N: loading shipped scene N from its file as the game does (reading and checking the
// JSON, building the objects, waking them, the physics world and the navigation mesh), after
// scene 0 has started the services that the levels expect. scene_load/N/first is a first load:
// no parse tree and no navigation mesh kept from the loads before; the baked mesh file is read.

#include "GameTypes.h"
#include "app/CommandLine.h"
#include "drivers/HeadlessRunner.h"
#include "platform/Engine.h"
#include "platform/nav/NavWorld.h"
#include "platform/scene/ParsedFiles.h"
#include "platform/scene/SceneCatalog.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <optional>
#include <sys/resource.h>

namespace
{
std::optional<eh::SceneCatalog>& Catalog()
{
    static std::optional<eh::SceneCatalog> catalog = []
    {
        RegisterAllTypes();
        std::vector<eh::SceneProblem> problems;
        return eh::SceneCatalog::Read(eh::app::DefaultScenesFolder(), problems);
    }();
    return catalog;
}

/// The heap in use: small blocks plus the large ones the allocator maps on their own.
double HeapMib()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double PeakRssMib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_SceneLoad(benchmark::State& state)
{
    const int index = static_cast<int>(state.range(0));
    const bool first = state.range(1) != 0;
    const auto& catalog = Catalog();
    if (!catalog || index >= static_cast<int>(catalog->Entries().size()))
    {
        state.SkipWithError("the game's manifest has no such scene");
        return;
    }
    // The log lines of the loads are formatted as a headless run does, and dropped.
    std::ostream discard(nullptr);
    eh::app::RunOutput output(discard);
    output.CaptureLog();
    eh::Engine engine;
    if (!eh::app::StartHeadless(engine, *catalog, eh::Settings{}, output))
    {
        state.SkipWithError("scene 0 did not load");
        return;
    }
    for (uint64_t frame = 0; frame < eh::app::kServiceFrames; ++frame)
    {
        eh::app::RunHeadlessFrame(engine);
    }
    // What the scene holds once loaded: the heap in use with it minus the heap with an empty
    // scene in its place.
    engine.Scenes().SetScenes({"Empty"}, [](int, eh::Scene&) { return true; });
    engine.Scenes().LoadSceneNow(0);
    const double before = HeapMib();
    catalog->Attach(engine);
    if (!engine.Scenes().LoadSceneNow(index))
    {
        state.SkipWithError("the scene did not load");
        return;
    }
    state.counters["scene_heap_mib"] = HeapMib() - before;
    for (auto _ : state)
    {
        if (first)
        {
            state.PauseTiming();
            eh::scene_json::ForgetParsed();
            engine.Nav().ForgetBuiltMeshes();
            state.ResumeTiming();
        }
        if (!engine.Scenes().LoadSceneNow(index))
        {
            state.SkipWithError("the scene did not load");
            return;
        }
    }
    state.counters["peak_rss_mib"] = PeakRssMib();
    state.SetLabel(catalog->Entries()[static_cast<size_t>(index)].name);
}
BENCHMARK(BM_SceneLoad)
    ->Name("scene_load")
    ->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), {0, 1}})
    ->ArgNames({"", "first"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
