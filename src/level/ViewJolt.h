#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

/// On something that slams or breaks (a door slamming as the enemy comes in, glass shattering, a
/// tin crashing down): jolts the view on screen by `Strength` degrees when it is within a metre,
/// less further off, and not at all from `Range` metres. It jolts when enabled if `JoltOnEnable`
/// (a copied effect, an arriving enemy) and whenever an animation event calls `Jolt`.
class ViewJolt : public eh::Component
{
public:
    float Strength = 1.5f; ///< degrees
    float Range = 8.0f;    ///< metres
    bool JoltOnEnable = false;

    void Jolt();

    void OnEnable() override;

    using Self = ViewJolt;
    static void Describe(eh::TypeBuilder<Self>& t);
};
