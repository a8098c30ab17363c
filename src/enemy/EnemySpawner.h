#pragma once

#include "platform/core/Component.h"
#include "platform/core/List.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

/// The level's enemy spawner: its children are the spawn points, in order of preference.
class EnemySpawner : public eh::Component
{
public:
    static eh::Ref<EnemySpawner> _instance;
    eh::Ref<eh::SceneObject> _enemyPrefab;
    eh::List<eh::Ref<eh::Transform>> enemySpawnPoints;

    void Wake() override;
    void Start() override;

    /// Creates one enemy at the first spawn point the camera does not see; when it sees them all,
    /// at the one farthest from the camera. None without spawn points.
    void SpawnEnemy();

    using Self = EnemySpawner;
    static void Describe(eh::TypeBuilder<Self>& t)
    {
        t.EH_FIELD(_enemyPrefab).Required().EH_FIELD(enemySpawnPoints).Optional();
        t.EH_OP(SpawnEnemy);
    }

private:
    eh::SceneObject* FirstUnseenPoint() const;
    eh::SceneObject* FarthestPointFromView() const;
};
