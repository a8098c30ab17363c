#include "app/HeadlessRunner.h"

#include "app/ScriptRunner.h"
#include "platform/Engine.h"
#include "platform/libs/AdsLibrary.h"
#include "platform/libs/Libraries.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"

#include <string>

namespace eh::app
{

void PrepareGame(Engine& engine, const SceneCatalog& catalog, const Settings& settings,
                 SceneCatalog::LoadedListener loaded)
{
    ConfigureLibraries(settings);
    engine.GetStore().Open(settings.StoreFile());
    catalog.Attach(engine, std::move(loaded));
}

int RunHeadless(const SceneCatalog& catalog, const RunConfig& config, RunOutput& output)
{
    Engine engine(EngineDesc{config.seed});
    output.SetFrame(0);
    PrepareGame(engine, catalog, config.settings,
                [&output](int index, const std::string& name)
                { output.Write("scene", std::to_string(index) + " " + name); });
    AdsLibrary::Get().UseManualClock();
    output.CaptureAnalytics(config.settings.ads);
    if (!engine.Scenes().LoadSceneNow(0))
        return 1;
    ScriptRunner script(config.script);
    const auto frameSeconds = static_cast<float>(kFrameSeconds);
    for (uint64_t frame = 1; frame <= config.frames; ++frame)
    {
        output.SetFrame(frame);
        script.RunDue(frame);
        const bool levelLoads = config.start > 0 && frame == kServiceFrames;
        if (levelLoads)
            engine.Scenes().LoadScene(config.start);
        engine.Frame(frameSeconds);
        AdsLibrary::Get().AdvanceClock(kFrameSeconds);
        if (levelLoads && engine.Scenes().ActiveIndex() != config.start)
            return 1;
    }
    return 0;
}

} // namespace eh::app
