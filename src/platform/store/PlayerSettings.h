#pragma once

#include "platform/store/Settings.h"

#include <filesystem>
#include <glm/glm.hpp>

namespace eh
{

/// The player's control settings while the game runs: read by the look input and the interface
/// layout every frame, so a change applies at once, and saved to the settings file when the
/// player changes them. Main thread.
class PlayerSettings
{
public:
    /// Starts a run with `controls`, saved to `file` on change (empty: kept for this run only).
    static void Use(const ControlSettings& controls, std::filesystem::path file);
    static const ControlSettings& Controls();
    /// Sets the controls (clamped to their ranges) and saves them; a failed save is logged and
    /// the change still applies for this run.
    static void Change(const ControlSettings& controls);
    /// The look stick's axis after the player's sensitivity and inversion.
    static glm::vec2 AdjustLook(glm::vec2 axis);
};

} // namespace eh
