#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

/// A spawn point of the enemy: keeps whether the main camera can see it.
class SpawnPointScript : public eh::Component
{
public:
    bool isVisible = false;

    void Update() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

    using Self = SpawnPointScript;
    static void Describe(eh::TypeBuilder<Self>& t) { t.EH_FIELD(isVisible); }
};
