#pragma once

#include "platform/core/Component.h"
#include "platform/core/List.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"

/// The level's effect registry: effect objects set up in the scene, used by index.
class EffectManager : public eh::Component
{
public:
    static eh::Ref<EffectManager> _instance;

    eh::List<eh::Ref<eh::SceneObject>> EffectList;

    void Wake() override;

    using Self = EffectManager;
    /// The magazine throw switches entries 0 and 1; a falling bulb copies entry 0.
    static constexpr int kEffectsNeeded = 2;

    static void Describe(eh::TypeBuilder<Self>& t)
    {
        t.EH_FIELD(EffectList).Required().MinCount(kEffectsNeeded);
    }
};
