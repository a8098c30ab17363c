#include "enemy/EnemyScript.h"
#include "enemy/EnemySpawner.h"
#include "enemy/GenericObjects.h"
#include "enemy/GenericPlayerScript.h"
#include "enemy/SafeScript.h"
#include "enemy/SpawnPointScript.h"

#include "platform/core/Registry.h"

void RegisterEnemyTypes(eh::Registry& registry)
{
    registry.Add<EnemyScript>("EnemyScript");
    registry.Add<GenericObjects>("GenericObjects");
    registry.Add<SafeScript>("SafeScript");
    registry.Add<GenericPlayerScript>("GenericPlayerScript");
    registry.Add<EnemySpawner>("EnemySpawner");
    registry.Add<SpawnPointScript>("SpawnPointScript");
}
