#include "SceneTarget.h"

#include "FuzzCheck.h"
#include "GameTypes.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneChecker.h"
#include "platform/scene/SceneFile.h"

#include <exception>
#include <memory>
#include <string>

namespace eh::fuzz
{
namespace
{
/// What every input shares: an engine (some components reach it when made or destroyed), the
/// registered types, and a log that swallows the lines instead of echoing each to the terminal.
/// Never destroyed: the engine must not outlive the library singletons it resets on the way out.
struct SceneWorld
{
    SceneWorld()
    {
        RegisterAllTypes();
        Log::AddSink([](LogKind, std::string_view) {});
    }
    Engine engine;
};

void RequirePlaced(const SceneProblem& problem)
{
    Require(!problem.file.empty(), "a scene problem without its file: " + problem.Text());
    Require(!problem.message.empty(), "a scene problem without a message: " + problem.Text());
}
} // namespace

void FuzzSceneText(const std::uint8_t* data, std::size_t size)
{
    static SceneWorld& world = *new SceneWorld;
    (void)world;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        const SceneData scene = ReadSceneText(text, EH_SCENES_DIR "/fuzz-input.json");
        for (const SceneProblem& problem : scene.problems)
            RequirePlaced(problem);
        if (!scene.Ok())
            return;
        std::vector<SceneProblem> problems;
        CheckSceneData(scene, problems);
        for (const SceneProblem& problem : problems)
            RequirePlaced(problem);
    }
    catch (const std::exception& failure)
    {
        Require(false, std::string("the scene loader threw: ") + failure.what());
    }
}

} // namespace eh::fuzz
