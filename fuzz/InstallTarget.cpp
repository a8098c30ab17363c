#include "InstallTarget.h"

#include "FuzzCheck.h"
#include "GameTypes.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneManager.h"

#include <exception>
#include <string>

namespace eh::fuzz
{
namespace
{
/// Enough frames for the objects to wake, start and run their first updates and physics steps.
constexpr int kFrames = 3;

/// The engine every input loads into, its scene list holding the one scene being fuzzed. Never
/// destroyed: the engine must not outlive the library singletons it resets on the way out.
struct InstallWorld
{
    InstallWorld()
    {
        RegisterAllTypes();
        Log::AddSink([](LogKind, std::string_view) {});
        engine.Scenes().SetScenes({"fuzz-input"},
                                  [this](int, Scene& into)
                                  {
                                      InstallScene(pending, into, engine);
                                      return true;
                                  });
    }
    Engine engine;
    SceneData pending;
};

void RequirePlaced(const SceneProblem& problem)
{
    Require(!problem.file.empty(), "a scene problem without its file: " + problem.Text());
    Require(!problem.message.empty(), "a scene problem without a message: " + problem.Text());
}
} // namespace

void FuzzSceneInstall(const std::uint8_t* data, std::size_t size)
{
    static InstallWorld& world = *new InstallWorld;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        SceneData scene = ReadSceneText(text, EH_SCENES_DIR "/fuzz-input.json");
        for (const SceneProblem& problem : scene.problems)
            RequirePlaced(problem);
        if (!scene.Ok())
            return;
        world.pending = std::move(scene);
        Require(world.engine.Scenes().LoadSceneNow(0), "a scene that read cleanly did not load");
        for (int frame = 0; frame < kFrames; ++frame)
            world.engine.Frame(1.0f / 60.0f);
    }
    catch (const std::exception& failure)
    {
        Require(false, std::string("the scene load threw: ") + failure.what());
    }
}

} // namespace eh::fuzz
