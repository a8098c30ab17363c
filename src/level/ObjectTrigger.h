#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

/// A trigger zone that starts the cupboard close-up camera when the player walks in, in levels
/// whose `SequnceToPlay` is 2.
class ObjectTrigger : public eh::Component
{
public:
    void OnTriggerEnter(eh::Collider& other) override;

    using Self = ObjectTrigger;
    static void Describe(eh::TypeBuilder<Self>& t);
};
