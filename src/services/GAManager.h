#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

#include <string>

/// The analytics facade: starts the analytics library once per run and forwards the level
/// scripts' design events. Lives in scene 0 and survives every later load.
class GAManager : public eh::Component
{
public:
    static eh::Ref<GAManager> Instance;

    void Wake() override;
    void Start() override;

    /// Sends one design event named `message`, unchanged.
    void NewDesignEvent(std::string message);

    using Self = GAManager;
    static void Describe(eh::TypeBuilder<Self>& t) { t.EH_OP(NewDesignEvent); }
};
