#include "drivers/ExploreCaptures.h"

#include "drivers/AutoplayScene.h"
#include "drivers/AutoplaySteering.h"
#include "drivers/ExploreBot.h"
#include "drivers/HeadlessRunner.h"
#include "drivers/RunOutput.h"
#include "enemy/EnemySpawner.h"
#include "enemy/SpawnPointScript.h"
#include "level/LevelManager.h"
#include "level/UIController.h"

#include "platform/Engine.h"
#include "platform/scene/SceneManager.h"

#include <cmath>
#include <ostream>
#include <streambuf>

namespace eh::app
{
namespace
{
/// The level has settled (its systems up, the player on the floor) this many frames after it
/// loads.
constexpr uint64_t kSettleFrames = 40;
/// A point around a stand counts when the mesh reaches it within this, metres.
constexpr float kOnMesh = 0.2f;

class NullBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return c; }
};

/// Runs `engine` from scene 0 to `level`, settled; false when it does not load.
bool StartLevel(Engine& engine, const SceneCatalog& catalog, const Settings& settings,
                RunOutput& output, int level)
{
    if (!StartHeadless(engine, catalog, settings, output))
        return false;
    for (uint64_t frame = 1; frame <= kServiceFrames + kSettleFrames; ++frame)
    {
        output.SetFrame(frame);
        if (frame == kServiceFrames)
            engine.Scenes().LoadScene(level);
        RunHeadlessFrame(engine);
    }
    return Player() != nullptr;
}

glm::vec3 StandOf(SceneObject& object)
{
    for (const auto& child : object.Children())
    {
        if (child->name == "Stand")
            return child->GetTransform().Position();
    }
    const Bounds zone = ZoneBounds(object);
    return glm::vec3(zone.Center().x, object.GetTransform().Position().y, zone.Center().z);
}

float YawToward(glm::vec3 from, glm::vec3 to)
{
    return glm::degrees(std::atan2(-(to.x - from.x), -(to.z - from.z)));
}

std::vector<glm::vec3> SpawnPoints()
{
    std::vector<glm::vec3> points;
    if (const EnemySpawner* spawner = EnemySpawner::_instance.Get())
    {
        for (const auto& point : spawner->Object().Children())
            points.push_back(point->GetTransform().Position());
    }
    return points;
}

/// Marks every spawn point seen, as a view that takes them all in would: the spawner must still
/// bring an enemy.
void ShowEverySpawnPoint()
{
    if (const EnemySpawner* spawner = EnemySpawner::_instance.Get())
    {
        for (const auto& point : spawner->Object().Children())
        {
            if (auto* script = point->GetComponent<SpawnPointScript>())
                script->isVisible = true;
        }
    }
}

/// The starts around one stand: the points the mesh holds, each with its view turns.
void AddStarts(const std::string& near, glm::vec3 stand, const CaptureSweep& sweep,
               std::vector<CaptureStart>& starts)
{
    for (const float distance : sweep.distances)
    {
        for (int direction = 0; direction < (distance > 0.0f ? sweep.directions : 1); ++direction)
        {
            const float angle = glm::radians(360.0f * direction / sweep.directions);
            const glm::vec3 point =
                stand + distance * glm::vec3(std::sin(angle), 0.0f, std::cos(angle));
            PathFollower follower;
            if (!follower.Plan(stand, point) ||
                glm::distance(glm::vec2(follower.End().x, follower.End().z),
                              glm::vec2(point.x, point.z)) > kOnMesh)
                continue;
            for (int turn = 0; turn < sweep.turns; ++turn)
                starts.push_back({near, point, 360.0f * turn / sweep.turns});
            if (sweep.towardSpawnPoints)
            {
                for (const glm::vec3 spawn : SpawnPoints())
                    starts.push_back({near, point, YawToward(point, spawn)});
                if (distance == 0.0f)
                    starts.push_back({near, point, 0.0f, true});
            }
        }
    }
}

std::vector<CaptureStart> StartsOf(const SceneCatalog& catalog, const Settings& settings, int level,
                                   const CaptureSweep& sweep, RunOutput& output)
{
    Engine engine(EngineDesc{RunConfig{}.seed});
    std::vector<CaptureStart> starts;
    if (!StartLevel(engine, catalog, settings, output, level))
        return starts;
    for (const Ref<SceneObject>& object : Interactables())
        AddStarts(object->Path(), StandOf(*object), sweep, starts);
    return starts;
}

CaptureResult Capture(const SceneCatalog& catalog, const Settings& settings, int level,
                      const CaptureStart& start, const CaptureSweep& sweep, RunOutput& output)
{
    CaptureResult result{start};
    Engine engine(EngineDesc{RunConfig{}.seed});
    SceneObject* player = StartLevel(engine, catalog, settings, output, level) ? Player() : nullptr;
    const UIController* ui = UIController::Instance.Get();
    if (!player || !ui || !LevelManager::_instnace)
        return result;
    player->GetTransform().SetPosition(start.position);
    player->GetTransform().SetRotation(
        glm::angleAxis(glm::radians(start.yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
    RunHeadlessFrame(engine);
    if (start.allInView)
        ShowEverySpawnPoint();
    LevelManager::_instnace->WrongOptionSelected();
    const uint64_t bound = static_cast<uint64_t>(sweep.boundSeconds / kFrameSeconds);
    for (result.frames = 1; result.frames <= bound; ++result.frames)
    {
        RunHeadlessFrame(engine);
        if (ui->LevelLoosePannel && ui->LevelLoosePannel->ActiveInHierarchy())
        {
            result.lost = true;
            break;
        }
    }
    return result;
}
} // namespace

CaptureSweep CaptureSlice()
{
    CaptureSweep slice;
    slice.directions = 4;
    slice.distances = {0.0f, 0.75f};
    slice.turns = 1;
    return slice;
}

std::vector<CaptureResult> SweepCaptures(const SceneCatalog& catalog, const Settings& settings,
                                         int level, const CaptureSweep& sweep)
{
    NullBuffer nothing;
    std::ostream sink(&nothing);
    RunOutput output(sink);
    output.CaptureLog();
    std::vector<CaptureResult> results;
    for (const CaptureStart& start : StartsOf(catalog, settings, level, sweep, output))
        results.push_back(Capture(catalog, settings, level, start, sweep, output));
    return results;
}

} // namespace eh::app
