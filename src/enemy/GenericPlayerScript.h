#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

/// Scene values of the player's trolley ride; no step reads them.
class GenericPlayerScript : public eh::Component
{
public:
    float Speed = 0.0f;
    float DistanceThreshold = 0.0f;

    using Self = GenericPlayerScript;
    static void Describe(eh::TypeBuilder<Self>& t)
    {
        t.EH_FIELD(Speed).EH_FIELD(DistanceThreshold);
    }
};
