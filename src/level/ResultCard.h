#pragma once

#include "level/PanelFade.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

/// On a panel that ends the level (won or lost), with a `FrozenFrame`: how the end is shown. For
/// `Hold` seconds the frozen moment stands as it was (the creature's face, the open way out);
/// over `Settle` seconds it darkens and blurs behind its vignette; the panel's card (every image
/// and text below the panel) fades in over `FadeIn` seconds as the settling ends. Drawing only:
/// the panel is active, and its buttons answer, from the moment it is shown.
class ResultCard : public eh::Component
{
public:
    float Hold = 0.6f;
    float Settle = 0.5f;
    float FadeIn = 0.3f;

    void OnEnable() override;
    void Update() override;

    using Self = ResultCard;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    void Show();

    float shown_ = 0.0f; ///< seconds since the panel came up
    PanelFade card_;
};
