#pragma once

#include "platform/store/Settings.h"

#include <filesystem>
#include <glm/glm.hpp>

namespace eh
{

/// The player's choices while the game runs: read by the look input, the interface layout, the
/// mixer and the renderer every frame, so a change applies at once, and saved to the settings
/// file when the player changes them. Main thread.
class PlayerSettings
{
public:
    /// Starts a run with the file's `choices`, saved to `file` on change (empty: kept for this
    /// run only).
    static void Use(const PlayerChoices& choices, std::filesystem::path file);
    /// Replaces what this run uses (command-line options) without saving it: a later change in
    /// the panel saves only the settings the player changed, over the file's own values.
    static void UseForThisRun(const PlayerChoices& choices);
    static const PlayerChoices& Current();
    static const ControlSettings& Controls() { return Current().controls; }
    /// Sets the choices (clamped to their ranges) and saves those that differ from the current
    /// ones; a failed save is logged and the change still applies for this run.
    static void Change(const PlayerChoices& choices);
    /// The look stick's axis after the player's sensitivity and inversion.
    static glm::vec2 AdjustLook(glm::vec2 axis);
};

} // namespace eh
