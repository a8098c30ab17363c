/*
 * Measures what one component hook costs per frame by filling a scene with objects whose Update
 * only increments an integer and timing Engine::Frame over them.
 */
#include "platform/Engine.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>

namespace
{

class Tick : public eh::Component
{
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

/// One frame of 10,000 components with a trivial per-frame hook; reported per hook call.
void BM_FrameOfTrivialHooks(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    eh::Engine engine;
    engine.Scenes().SetScenes({"Bench"}, [](int, eh::Scene&) { return true; });
    engine.Scenes().LoadSceneNow(0);
    for (int i = 0; i < count; ++i)
    {
        engine.Scenes().Active().CreateObject("o").AddComponent<Tick>();
    }
    // This untimed frame keeps one-time work of the first frame out of the measurement.
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state)
    {
        engine.Frame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
    // An inverted rate is time divided by count: 10,000 hooks in 100 microseconds give 1e-8
    // seconds, or 10 ns each.
    state.counters["ns_per_hook"] =
        benchmark::Counter(static_cast<double>(state.iterations() * count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfTrivialHooks)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
