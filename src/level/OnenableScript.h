#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

/// On the win and lose panels: each time the panel shows, records progress and reports the result.
class OnenableScript : public eh::Component
{
public:
    enum panelType : int
    {
        Win = 0,
        loose = 1
    };

    panelType Type = Win;

    void OnEnable() override;

    using Self = OnenableScript;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    void RecordWin(int sceneIndex);
};

EH_ENUM(OnenableScript::panelType, {"Win", 0}, {"loose", 1})
