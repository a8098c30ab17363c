#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

/// The menu's settings panel: its buttons change the player's controls, volumes and graphics
/// quality, which apply at once and are saved to the settings file; its labels show the current
/// values.
class SettingsPanel : public eh::Component
{
public:
    eh::Ref<eh::Text> SensitivityText;
    eh::Ref<eh::Text> InvertText;
    eh::Ref<eh::Text> MarginText;
    eh::Ref<eh::Text> MusicText;
    eh::Ref<eh::Text> EffectsText;
    eh::Ref<eh::Text> InterfaceText;
    eh::Ref<eh::Text> AmbienceText;
    eh::Ref<eh::Text> GraphicsText;

    void OnEnable() override;

    void LookFaster();
    void LookSlower();
    void ToggleInvertLook();
    void WiderMargin();
    void NarrowerMargin();
    void MusicLouder();
    void MusicQuieter();
    void EffectsLouder();
    void EffectsQuieter();
    void InterfaceLouder();
    void InterfaceQuieter();
    void AmbienceLouder();
    void AmbienceQuieter();
    void GraphicsHigher();
    void GraphicsLower();

    using Self = SettingsPanel;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    void ShowValues();
};
