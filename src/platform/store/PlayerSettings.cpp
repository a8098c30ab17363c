#include "platform/store/PlayerSettings.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace eh
{
namespace
{

struct State
{
    PlayerChoices choices;
    /// What the settings file holds; differs from `choices` where the command line overrides.
    PlayerChoices saved;
    std::filesystem::path file;
};

State& TheCurrent()
{
    static State current;
    return current;
}

PlayerChoices Clamped(PlayerChoices choices)
{
    ControlSettings& c = choices.controls;
    c.lookSensitivity = std::clamp(c.lookSensitivity, 0.2, 3.0);
    c.safeAreaMargin = std::clamp(c.safeAreaMargin, 0.0, 200.0);
    for (double* volume : {&choices.volumes.music, &choices.volumes.effects,
                           &choices.volumes.interface, &choices.volumes.ambience})
        *volume = std::clamp(*volume, 0.0, 1.0);
    return choices;
}

/// Takes a setting into the saved ones only when the player changed it.
template <class T> void Carry(const T& before, const T& after, T& saved)
{
    if (after != before)
        saved = after;
}

} // namespace

void PlayerSettings::Use(const PlayerChoices& choices, std::filesystem::path file)
{
    TheCurrent() = {choices, choices, std::move(file)};
}

void PlayerSettings::UseForThisRun(const PlayerChoices& choices)
{
    TheCurrent().choices = Clamped(choices);
}

const PlayerChoices& PlayerSettings::Current()
{
    return TheCurrent().choices;
}

void PlayerSettings::Change(const PlayerChoices& choices)
{
    State& current = TheCurrent();
    const PlayerChoices before = current.choices;
    const PlayerChoices after = Clamped(choices);
    PlayerChoices& saved = current.saved;
    Carry(before.controls.lookSensitivity, after.controls.lookSensitivity,
          saved.controls.lookSensitivity);
    Carry(before.controls.invertLook, after.controls.invertLook, saved.controls.invertLook);
    Carry(before.controls.safeAreaMargin, after.controls.safeAreaMargin,
          saved.controls.safeAreaMargin);
    Carry(before.volumes.music, after.volumes.music, saved.volumes.music);
    Carry(before.volumes.effects, after.volumes.effects, saved.volumes.effects);
    Carry(before.volumes.interface, after.volumes.interface, saved.volumes.interface);
    Carry(before.volumes.ambience, after.volumes.ambience, saved.volumes.ambience);
    Carry(before.graphics, after.graphics, saved.graphics);
    current.choices = after;
    if (current.file.empty() || after == before)
        return;
    if (auto error = SaveChoices(current.file, saved))
        Log::Error(*error);
}

glm::vec2 PlayerSettings::AdjustLook(glm::vec2 axis)
{
    const ControlSettings& controls = Controls();
    const glm::vec2 scaled = axis * static_cast<float>(controls.lookSensitivity);
    return {scaled.x, controls.invertLook ? -scaled.y : scaled.y};
}

} // namespace eh
