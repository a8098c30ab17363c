#include "drivers/HeadlessRunner.h"

#include "drivers/ScriptRunner.h"
#include "level/WinSummary.h"
#include "platform/Engine.h"
#include "platform/libs/AdsLibrary.h"
#include "platform/libs/Libraries.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneWatcher.h"
#include "platform/store/PlayerSettings.h"
#include "platform/store/Store.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace eh::app
{

void PrepareGame(Engine& engine, const SceneCatalog& catalog, const Settings& settings,
                 SceneCatalog::LoadedListener loaded)
{
    ConfigureLibraries(settings);
    PlayerSettings::Use(settings.Choices(), settings.file);
    engine.Store().SetMergeRule(WinSummary::BetterStoredValue);
    engine.Store().Open(settings.StoreFile());
    catalog.Attach(engine, std::move(loaded));
}

bool StartHeadless(Engine& engine, const SceneCatalog& catalog, const Settings& settings,
                   RunOutput& output)
{
    output.SetFrame(0);
    PrepareGame(engine, catalog, settings,
                [&output](int index, const std::string& name)
                { output.Write("scene", std::to_string(index) + " " + name); });
    AdsLibrary::Get().UseManualClock();
    output.CaptureAnalytics(settings.ads);
    return engine.Scenes().LoadSceneNow(0);
}

void RunHeadlessFrame(Engine& engine)
{
    engine.Frame(static_cast<float>(kFrameSeconds));
    AdsLibrary::Get().AdvanceClock(kFrameSeconds);
}

int RunHeadless(const SceneCatalog& catalog, const RunConfig& config, RunOutput& output)
{
    Engine engine(EngineDesc{config.seed});
    if (!StartHeadless(engine, catalog, config.settings, output))
        return 1;
    ScriptRunner script(config.script);
    std::optional<SceneWatcher> watcher;
    if (config.watch)
        watcher.emplace(catalog);
    const auto started = std::chrono::steady_clock::now();
    for (uint64_t frame = 1; frame <= config.frames; ++frame)
    {
        output.SetFrame(frame);
        if (watcher)
        {
            std::this_thread::sleep_until(
                started +
                std::chrono::duration<double>(static_cast<double>(frame) * kFrameSeconds));
            watcher->Poll(engine);
            output.Flush(); // a designer follows the lines as the run goes
        }
        script.RunDue(frame);
        const bool levelLoads = config.start > 0 && frame == kServiceFrames;
        if (levelLoads)
            engine.Scenes().LoadScene(config.start);
        RunHeadlessFrame(engine);
        if (levelLoads && engine.Scenes().ActiveIndex() != config.start)
            return 1;
    }
    return 0;
}

} // namespace eh::app
