#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

/// Which of the level's two scenarios is being played, and how many of its steps are done.
class ScenarioManager : public eh::Component
{
public:
    enum Scenario : int
    {
        noScenario = 0,
        Scenario1 = 1,
        Scenario2 = 2
    };

    static eh::Ref<ScenarioManager> _instance;

    int ScenarioPlayed = 0;
    Scenario ScenarioType = noScenario;

    void Wake() override;

    using Self = ScenarioManager;
    static void Describe(eh::TypeBuilder<Self>& t);
};

EH_ENUM(ScenarioManager::Scenario, {"noScenario", 0}, {"Scenario1", 1}, {"Scenario2", 2})
