#pragma once

#include "drivers/RunOutput.h"
#include "platform/scene/SceneCatalog.h"
#include "platform/scene/ScriptFile.h"
#include "platform/store/Settings.h"

#include <cstdint>

namespace eh
{
class Engine;
}

namespace eh::app
{

/// Every headless frame lasts this long, whatever the machine, so runs repeat exactly.
constexpr double kFrameSeconds = 1.0 / 60.0;
/// With a level to start, scene 0 runs this many frames first, so that its services (advertising,
/// analytics, social start-up) wake, register and survive into the level, as the levels expect.
/// The level is loaded at the end of the last of these frames.
constexpr uint64_t kServiceFrames = 5;

struct RunConfig
{
    int start = 0;         ///< scene index to play
    uint64_t frames = 600; ///< frames to run in all, the service frames included
    uint64_t seed = 1;     ///< of the engine's random source
    Script script;
    Settings settings;
    /// Reload the running scene when its files change, and pace the frames to the wall clock
    /// so that there is time to edit them.
    bool watch = false;
};

/// Makes `engine` ready for the game, for any front end: the libraries get their account values
/// and behaviour from `settings`, the persistent store opens its file in the data folder, and the
/// scene manager gets the catalog's scenes (`loaded` is told of each scene loaded). Loads nothing.
void PrepareGame(Engine& engine, const SceneCatalog& catalog, const Settings& settings,
                 SceneCatalog::LoadedListener loaded);

/// Starts a headless run in `engine`, which has nothing loaded yet: the game is prepared with
/// `settings`, scene loads and analytics events are written to `output`, the advertising library
/// runs on a manual clock, and scene 0 is loaded (frame 0). Returns false when scene 0 failed.
[[nodiscard]] bool StartHeadless(Engine& engine, const SceneCatalog& catalog,
                                 const Settings& settings, RunOutput& output);

/// One headless frame of `kFrameSeconds`, after which the advertising library's clock moves on
/// by as much. The caller sets the output's frame and plays that frame's input first.
void RunHeadlessFrame(Engine& engine);

/// Runs the game headless in a new engine: scene 0 is loaded (frame 0), then frames of
/// `kFrameSeconds` are run, each preceded by the script steps due for it; a level start loads
/// the level at the end of frame `kServiceFrames`. The advertising library runs on a manual
/// clock moved on by each frame's time, so its events come in the same frames every run.
/// Returns 0 when the run went to its end, 1 when scene 0 or the start level failed to load.
[[nodiscard]] int RunHeadless(const SceneCatalog& catalog, const RunConfig& config,
                              RunOutput& output);

} // namespace eh::app
