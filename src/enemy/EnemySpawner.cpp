/*
 * Copies the enemy prefab to one of this object's children on request. A first pass over the
 * children looks for one that its SpawnPointScript reports as unseen; if there is none, a second
 * pass takes the one farthest from the main camera. The spawner that wakes first is published in
 * `_instance`.
 */
#include "enemy/EnemySpawner.h"

#include "enemy/SpawnPointScript.h"

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

eh::Ref<EnemySpawner> EnemySpawner::_instance;

void EnemySpawner::Wake()
{
    if (!_instance)
    {
        _instance = this;
    }
}

void EnemySpawner::Start()
{
    const eh::SceneObject& self = Object();
    for (int i = 0; i < self.ChildCount(); ++i)
    {
        // Appends to whatever the scene already listed. The choice of a spawn point reads the
        // children directly, not this list.
        enemySpawnPoints.Add(self.Child(i).GetTransform());
    }
}

void EnemySpawner::SpawnEnemy()
{
    eh::SceneObject* point = FirstUnseenPoint();
    // A capture must bring an enemy, or the level never ends: with every point in view it comes
    // from the one farthest from the player's eyes.
    if (!point)
    {
        point = FarthestPointFromView();
    }
    if (!point)
    {
        return;
    }
    eh::Engine::Get().Scenes().Copy(*_enemyPrefab, point->GetTransform().Position(),
                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

eh::SceneObject* EnemySpawner::FirstUnseenPoint() const
{
    for (const auto& point : Object().Children())
    {
        // Each child needs a SpawnPointScript. Child order decides between several unseen points.
        if (!point->Require<SpawnPointScript>().isVisible)
        {
            return point.get();
        }
    }
    return nullptr;
}

eh::SceneObject* EnemySpawner::FarthestPointFromView() const
{
    const auto& points = Object().Children();
    if (points.empty())
    {
        return nullptr;
    }
    const glm::vec3 eyes =
        eh::Ref<eh::Camera>(eh::Engine::Get().Scenes().MainCamera())->GetTransform().Position();
    // Compares by "nearer than", so max_element yields the farthest point; at equal distances the
    // earlier child wins.
    const auto farther = [&eyes](const auto& a, const auto& b)
    {
        return glm::distance(a->GetTransform().Position(), eyes) <
               glm::distance(b->GetTransform().Position(), eyes);
    };
    return std::max_element(points.begin(), points.end(), farther)->get();
}
