/*
 * Publishes the first manager to wake; later ones leave a set reference alone.
 */
#include "level/ScenarioManager.h"

eh::Ref<ScenarioManager> ScenarioManager::_instance;

void ScenarioManager::Wake()
{
    if (!_instance)
        _instance = this;
}

void ScenarioManager::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(ScenarioPlayed).EH_FIELD(ScenarioType);
}
