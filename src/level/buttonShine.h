#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Transform.h"

/// Settings of a button's shine effect, kept as scene data; the effect itself is not played.
class buttonShine : public eh::Component
{
public:
    eh::Ref<eh::Transform> Shine;
    float Speed = 0.0f;
    float offset = 0.0f;
    float minDelay = 0.0f;
    float maxDelay = 0.0f;

    void animateShine();

    using Self = buttonShine;
    static void Describe(eh::TypeBuilder<Self>& t);
};
