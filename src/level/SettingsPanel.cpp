#include "level/SettingsPanel.h"

#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/store/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{

constexpr double kSensitivityStep = 0.1;
constexpr double kMarginStep = 8.0;
constexpr double kVolumeStep = 0.1;

template <class Change> void Adjust(Change change)
{
    eh::PlayerChoices choices = eh::PlayerSettings::Current();
    change(choices);
    eh::PlayerSettings::Change(choices);
    // The buses follow at once, so the next tap's click already sounds at the new volume.
    const eh::Volumes& volumes = eh::PlayerSettings::Current().volumes;
    eh::MixState& mix = eh::Engine::Get().Audio().mix;
    mix.music = static_cast<float>(volumes.music);
    mix.effects = static_cast<float>(volumes.effects);
    mix.interface = static_cast<float>(volumes.interface);
    mix.ambience = static_cast<float>(volumes.ambience);
}

/// Moves the setting `value` picks by `by`, landing on a round multiple of `step`, so repeated
/// taps do not drift (0.1 + 0.2 ...).
template <class Value> void Nudge(Value value, double step, double by)
{
    Adjust(
        [&](eh::PlayerChoices& c)
        {
            double& setting = value(c);
            // Counts whole steps, then divides by the steps per unit: 0.2 + 0.1 gives 3 steps, and
            // 3 / 10 is 0.3, where 3 * 0.1 would give 0.30000000000000004. A value off the grid
            // lands on it: a margin of 10 widened by 8 is 2.25 steps, rounded to 2, so 16.
            setting = std::round((setting + by) / step) / (1.0 / step);
        });
}

double& Sensitivity(eh::PlayerChoices& c)
{
    return c.controls.lookSensitivity;
}
double& Margin(eh::PlayerChoices& c)
{
    return c.controls.safeAreaMargin;
}
double& Music(eh::PlayerChoices& c)
{
    return c.volumes.music;
}
double& Effects(eh::PlayerChoices& c)
{
    return c.volumes.effects;
}
double& Interface(eh::PlayerChoices& c)
{
    return c.volumes.interface;
}
double& Ambience(eh::PlayerChoices& c)
{
    return c.volumes.ambience;
}

void StepGraphics(int by)
{
    Adjust(
        [by](eh::PlayerChoices& c)
        {
            // At either end a further tap changes nothing: High plus 1 is clamped back to High.
            // This relies on the tiers being numbered in order from Low up to High.
            const int tier = std::clamp(static_cast<int>(c.graphics) + by,
                                        static_cast<int>(eh::GraphicsTier::Low),
                                        static_cast<int>(eh::GraphicsTier::High));
            c.graphics = static_cast<eh::GraphicsTier>(tier);
        });
}

std::string Percent(double volume)
{
    // Rounds instead of truncating: 0.29 * 100.0 comes out just under 29 and would otherwise show
    // as 28.
    return std::to_string(std::lround(volume * 100.0)) + " %";
}

const char* TierCaption(eh::GraphicsTier tier)
{
    switch (tier)
    {
    case eh::GraphicsTier::Low:
        return "Low";
    case eh::GraphicsTier::Medium:
        return "Medium";
    // High leaves by the break, so the final return also covers a value outside the named tiers.
    case eh::GraphicsTier::High:
        break;
    }
    return "High";
}

} // namespace

void SettingsPanel::OnEnable()
{
    ShowValues();
}

void SettingsPanel::LookFaster()
{
    Nudge(Sensitivity, kSensitivityStep, kSensitivityStep);
    ShowValues();
}

void SettingsPanel::LookSlower()
{
    Nudge(Sensitivity, kSensitivityStep, -kSensitivityStep);
    ShowValues();
}

void SettingsPanel::ToggleInvertLook()
{
    Adjust([](eh::PlayerChoices& c) { c.controls.invertLook = !c.controls.invertLook; });
    ShowValues();
}

void SettingsPanel::WiderMargin()
{
    Nudge(Margin, kMarginStep, kMarginStep);
    ShowValues();
}

void SettingsPanel::NarrowerMargin()
{
    Nudge(Margin, kMarginStep, -kMarginStep);
    ShowValues();
}

void SettingsPanel::MusicLouder()
{
    Nudge(Music, kVolumeStep, kVolumeStep);
    ShowValues();
}

void SettingsPanel::MusicQuieter()
{
    Nudge(Music, kVolumeStep, -kVolumeStep);
    ShowValues();
}

void SettingsPanel::EffectsLouder()
{
    Nudge(Effects, kVolumeStep, kVolumeStep);
    ShowValues();
}

void SettingsPanel::EffectsQuieter()
{
    Nudge(Effects, kVolumeStep, -kVolumeStep);
    ShowValues();
}

void SettingsPanel::InterfaceLouder()
{
    Nudge(Interface, kVolumeStep, kVolumeStep);
    ShowValues();
}

void SettingsPanel::InterfaceQuieter()
{
    Nudge(Interface, kVolumeStep, -kVolumeStep);
    ShowValues();
}

void SettingsPanel::AmbienceLouder()
{
    Nudge(Ambience, kVolumeStep, kVolumeStep);
    ShowValues();
}

void SettingsPanel::AmbienceQuieter()
{
    Nudge(Ambience, kVolumeStep, -kVolumeStep);
    ShowValues();
}

void SettingsPanel::GraphicsHigher()
{
    StepGraphics(1);
    ShowValues();
}

void SettingsPanel::GraphicsLower()
{
    StepGraphics(-1);
    ShowValues();
}

void SettingsPanel::ShowValues()
{
    const eh::PlayerChoices& choices = eh::PlayerSettings::Current();
    char sensitivity[16];
    std::snprintf(sensitivity, sizeof(sensitivity), "%.1fx", choices.controls.lookSensitivity);
    SensitivityText->text = sensitivity;
    InvertText->text = choices.controls.invertLook ? "On" : "Off";
    MarginText->text = std::to_string(std::lround(choices.controls.safeAreaMargin)) + " px";
    MusicText->text = Percent(choices.volumes.music);
    EffectsText->text = Percent(choices.volumes.effects);
    InterfaceText->text = Percent(choices.volumes.interface);
    AmbienceText->text = Percent(choices.volumes.ambience);
    GraphicsText->text = TierCaption(choices.graphics);
}

void SettingsPanel::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(SensitivityText).Required().EH_FIELD(InvertText).Required();
    t.EH_FIELD(MarginText).Required().EH_FIELD(MusicText).Required();
    t.EH_FIELD(EffectsText).Required().EH_FIELD(InterfaceText).Required();
    t.EH_FIELD(AmbienceText).Required().EH_FIELD(GraphicsText).Required();
    t.EH_OP(LookFaster).EH_OP(LookSlower).EH_OP(ToggleInvertLook);
    t.EH_OP(WiderMargin).EH_OP(NarrowerMargin);
    t.EH_OP(MusicLouder).EH_OP(MusicQuieter).EH_OP(EffectsLouder).EH_OP(EffectsQuieter);
    t.EH_OP(InterfaceLouder).EH_OP(InterfaceQuieter).EH_OP(AmbienceLouder).EH_OP(AmbienceQuieter);
    t.EH_OP(GraphicsHigher).EH_OP(GraphicsLower);
}
