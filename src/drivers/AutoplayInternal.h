#pragma once

// What the autoplay bot's files share: its pacing and its small helpers.

#include "drivers/HeadlessRunner.h"
#include "drivers/TouchGuide.h"
#include "platform/ui/Joystick.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <glm/glm.hpp>
#include <string>

namespace eh::app::autoplay
{
/// The finger the bot taps with; the sticks are set directly, so it is the only one down.
constexpr int kTapFinger = 1;
/// A point beside every widget, where a finger can come up without clicking anything.
constexpr glm::vec2 kAwayPoint{-100.0f, -100.0f};
/// A person's pause between two taps in the menu, frames.
constexpr uint64_t kMenuPauseFrames = 15;
/// Once a level's player and panels are there, the bot looks at the screen this long first.
constexpr uint64_t kSettleFrames = 30;
/// The walk goes on this long inside the zone (or to the path's end), so the object is near.
constexpr int kInsideFrames = 20;
/// A path that ends outside the zone is given this long before the walk fails.
constexpr int kEndPatienceFrames = 120;
/// The walk plans again this often, so that being pushed aside does not lead it astray.
constexpr uint64_t kReplanFrames = 30;
/// Over this many frames the player must move this far, or the walk counts as stuck.
constexpr uint64_t kStuckWindowFrames = 60;
constexpr float kStuckDistance = 0.05f;
constexpr int kStuckLimit = 5;
constexpr int kTapAttempts = 3;
/// The game's own focus ray length when no interactable is above the part.
constexpr float kDefaultReach = 1.8f;
/// No path takes longer than this; it stops a bot that waits on something that never comes.
constexpr double kMaxPathSeconds = 30.0 * 60.0;

inline uint64_t FramesOf(double seconds)
{
    return static_cast<uint64_t>(std::llround(seconds / kFrameSeconds));
}

inline std::string Format(const char* format, double a, double b = 0.0, double c = 0.0)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

inline std::string Point(glm::vec3 p)
{
    return Format("(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
}

inline void SetStick(Joystick* stick, glm::vec2 value)
{
    if (stick && TouchGuide::Active())
    {
        TouchGuide::Stick(*stick, value);
    }
    else if (stick)
    {
        stick->SetInput(value);
    }
}

} // namespace eh::app::autoplay
