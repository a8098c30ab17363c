#include "level/SettingsPanel.h"

#include "platform/store/PlayerSettings.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

constexpr double kSensitivityStep = 0.1;
constexpr double kMarginStep = 8.0;

template <class Change> void Adjust(Change change)
{
    eh::ControlSettings controls = eh::PlayerSettings::Controls();
    change(controls);
    eh::PlayerSettings::Change(controls);
}

/// Steps land on round values, so repeated taps do not drift (0.1 + 0.2 ...).
double Stepped(double value, double step)
{
    return std::round(value / step) / (1.0 / step);
}

} // namespace

void SettingsPanel::OnEnable()
{
    ShowValues();
}

void SettingsPanel::LookFaster()
{
    Adjust(
        [](eh::ControlSettings& c)
        { c.lookSensitivity = Stepped(c.lookSensitivity + kSensitivityStep, kSensitivityStep); });
    ShowValues();
}

void SettingsPanel::LookSlower()
{
    Adjust(
        [](eh::ControlSettings& c)
        { c.lookSensitivity = Stepped(c.lookSensitivity - kSensitivityStep, kSensitivityStep); });
    ShowValues();
}

void SettingsPanel::ToggleInvertLook()
{
    Adjust([](eh::ControlSettings& c) { c.invertLook = !c.invertLook; });
    ShowValues();
}

void SettingsPanel::WiderMargin()
{
    Adjust([](eh::ControlSettings& c)
           { c.safeAreaMargin = Stepped(c.safeAreaMargin + kMarginStep, kMarginStep); });
    ShowValues();
}

void SettingsPanel::NarrowerMargin()
{
    Adjust([](eh::ControlSettings& c)
           { c.safeAreaMargin = Stepped(c.safeAreaMargin - kMarginStep, kMarginStep); });
    ShowValues();
}

void SettingsPanel::ShowValues()
{
    const eh::ControlSettings& controls = eh::PlayerSettings::Controls();
    char sensitivity[16];
    std::snprintf(sensitivity, sizeof(sensitivity), "%.1fx", controls.lookSensitivity);
    SensitivityText->text = sensitivity;
    InvertText->text = controls.invertLook ? "On" : "Off";
    MarginText->text = std::to_string(std::lround(controls.safeAreaMargin)) + " px";
}

void SettingsPanel::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(SensitivityText)
        .Required()
        .EH_FIELD(InvertText)
        .Required()
        .EH_FIELD(MarginText)
        .Required();
    t.EH_OP(LookFaster)
        .EH_OP(LookSlower)
        .EH_OP(ToggleInvertLook)
        .EH_OP(WiderMargin)
        .EH_OP(NarrowerMargin);
}
