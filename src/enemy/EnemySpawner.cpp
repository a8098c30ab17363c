#include "enemy/EnemySpawner.h"

#include "enemy/SpawnPointScript.h"

#include "platform/Engine.h"
#include "platform/scene/SceneManager.h"

#include <glm/gtc/quaternion.hpp>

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
        enemySpawnPoints.Add(self.Child(i).GetTransform());
    }
}

void EnemySpawner::SpawnEnemy()
{
    const eh::SceneObject& self = Object();
    for (int i = 0; i < self.ChildCount(); ++i)
    {
        eh::SceneObject& point = self.Child(i);
        if (!eh::Ref<SpawnPointScript>(point.GetComponent<SpawnPointScript>())->isVisible)
        {
            eh::Engine::Get().Scenes().Copy(*_enemyPrefab, point.GetTransform().Position(),
                                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            return;
        }
    }
}
