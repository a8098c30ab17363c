#include "platform/scene/SceneWatcher.h"

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneChecker.h"
#include "platform/scene/SceneManager.h"

#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <system_error>

namespace eh
{

namespace
{

/// Where the player stood and looked, to carry over a reload.
struct PlayerPlace
{
    std::optional<glm::vec3> position;
    std::optional<glm::quat> rotation;
    std::optional<glm::quat> cameraLocalRotation;
};

PlayerPlace TakePlace(const SceneManager& scenes)
{
    PlayerPlace place;
    if (const SceneObject* player = scenes.FindWithTag("Player"))
    {
        place.position = player->GetTransform().Position();
        place.rotation = player->GetTransform().Rotation();
    }
    if (const Camera* camera = scenes.MainCamera())
        place.cameraLocalRotation = camera->Object().GetTransform().LocalRotation();
    return place;
}

void RestorePlace(const SceneManager& scenes, const PlayerPlace& place)
{
    if (SceneObject* player = scenes.FindWithTag("Player"); player && place.position)
    {
        player->GetTransform().SetPosition(*place.position);
        player->GetTransform().SetRotation(*place.rotation);
    }
    if (Camera* camera = scenes.MainCamera(); camera && place.cameraLocalRotation)
        camera->Object().GetTransform().SetLocalRotation(*place.cameraLocalRotation);
}

} // namespace

SceneWatcher::SceneWatcher(const SceneCatalog& catalog, int framesBetweenLooks)
    : catalog_(catalog), framesBetweenLooks_(framesBetweenLooks)
{
}

std::vector<SceneWatcher::Stamp>
SceneWatcher::StampsOf(const std::vector<std::filesystem::path>& files) const
{
    std::vector<Stamp> stamps;
    for (const std::filesystem::path& file : files)
    {
        std::error_code error;
        Stamp stamp{file, std::filesystem::last_write_time(file, error), 0};
        stamp.size = error ? 0 : std::filesystem::file_size(file, error);
        stamps.push_back(stamp);
    }
    return stamps;
}

bool SceneWatcher::Poll(Engine& engine)
{
    const int index = engine.Scenes().ActiveIndex();
    const auto& entries = catalog_.Entries();
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return false;
    if (index != watchedIndex_)
    {
        // A scene that has just come in: its files as they were when it was read.
        watchedIndex_ = index;
        stamps_ = StampsOf(ReadSceneFile(entries[static_cast<size_t>(index)].file).files);
        framesToLook_ = framesBetweenLooks_;
        Log::Info("Watching " + entries[static_cast<size_t>(index)].file.string() + " and " +
                  std::to_string(stamps_.empty() ? 0 : stamps_.size() - 1) +
                  " included files for changes");
        return false;
    }
    if (--framesToLook_ > 0)
        return false;
    framesToLook_ = framesBetweenLooks_;
    std::vector<std::filesystem::path> files;
    for (const Stamp& stamp : stamps_)
        files.push_back(stamp.file);
    if (StampsOf(files) == stamps_)
        return false;
    return Reload(engine, index);
}

bool SceneWatcher::Reload(Engine& engine, int index)
{
    const SceneEntry& entry = catalog_.Entries()[static_cast<size_t>(index)];
    SceneData data = ReadSceneFile(entry.file);
    // The new files, whatever comes of them, so that one edit is answered once.
    stamps_ = StampsOf(data.files);
    std::vector<SceneProblem> problems = data.problems;
    if (problems.empty())
        CheckSceneData(data, problems);
    if (!problems.empty())
    {
        for (const SceneProblem& problem : problems)
            Log::Error(problem.Text());
        Log::Error("Scene " + entry.file.string() +
                   " changed but was refused: " + std::to_string(problems.size()) +
                   (problems.size() == 1 ? " problem" : " problems") +
                   "; the running scene goes on");
        return false;
    }
    const PlayerPlace place = TakePlace(engine.Scenes());
    if (!engine.Scenes().LoadSceneNow(index))
        return false;
    RestorePlace(engine.Scenes(), place);
    watchedIndex_ = index;
    Log::Info("Scene " + entry.file.string() + " changed and was reloaded");
    return true;
}

} // namespace eh
