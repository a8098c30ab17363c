// render_frame: what drawing the house costs, per level and graphics tier, at 1280x720: each
// level's first view drawn through the desktop renderer (a hidden window; under xvfb-run the
// driver is llvmpipe) and finished on the GPU each frame. Reports draw calls and triangles.

#include "GameTypes.h"
#include "app/CommandLine.h"
#include "drivers/HeadlessRunner.h"
#include "drivers/RunOutput.h"
#include "platform/Engine.h"
#include "platform/desktop/Window.h"
#include "platform/gl/Renderer.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>
#include <ostream>

namespace
{

constexpr glm::ivec2 kSize{1280, 720};

void BM_RenderFrame(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const auto tier = static_cast<eh::GraphicsTier>(state.range(1));
    RegisterAllTypes();
    eh::desktop::Window window;
    eh::desktop::WindowDesc desc;
    desc.width = kSize.x;
    desc.height = kSize.y;
    desc.hidden = true;
    desc.vsync = false;
    std::string error;
    if (!window.Open(desc, error))
    {
        state.SkipWithError(("no display (run under xvfb-run): " + error).c_str());
        return;
    }
    eh::desktop::Renderer renderer;
    eh::desktop::RenderSettings settings;
    settings.assets = eh::app::DefaultAssetsFolder();
    settings.tier = tier;
    if (!renderer.Init(settings, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<eh::SceneProblem> problems;
    const auto catalog = eh::SceneCatalog::Read(eh::app::DefaultScenesFolder(), problems);
    std::ostream discard{nullptr};
    eh::app::RunOutput output(discard);
    output.CaptureLog();
    eh::Engine engine;
    if (!catalog || !eh::app::StartHeadless(engine, *catalog, eh::Settings{}, output))
    {
        state.SkipWithError("the game does not start");
        return;
    }
    engine.Scenes().LoadScene(level);
    for (int frame = 0; frame < 30; ++frame)
        eh::app::RunHeadlessFrame(engine);
    const eh::desktop::Overlay overlay;
    // The first frames build the driver's code for each shader and state; a player meets that
    // once per level, not every frame.
    for (int frame = 0; frame < 3; ++frame)
        renderer.DrawFrame(engine.Scenes(), kSize, overlay);
    renderer.WaitForGpu();
    for (auto _ : state)
    {
        renderer.DrawFrame(engine.Scenes(), kSize, overlay);
        renderer.WaitForGpu();
    }
    state.counters["draws"] = renderer.Stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer.Stats().triangles);
}

} // namespace

BENCHMARK(BM_RenderFrame)
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1, 2}})
    ->ArgNames({"level", "tier"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK_MAIN();
