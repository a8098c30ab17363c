#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

/// Starts the social-network library when the game comes up and signals an app activation.
class FacebookManager : public eh::Component
{
public:
    static eh::Ref<FacebookManager> instance;

    void Wake() override;

    /// The library finished initialising, successfully or not.
    void InitCallback();
    /// The library covers or uncovers the game; the game neither pauses nor changes time.
    void OnHideGame(bool isGameShown);

    using Self = FacebookManager;
    static void Describe(eh::TypeBuilder<Self>& t) {}
};
