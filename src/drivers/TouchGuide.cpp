#include "drivers/TouchGuide.h"

#include "platform/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

namespace eh::app
{
namespace
{
bool active = false;
// Stick fingers start here; the tapping finger has its own.
constexpr int kFirstStickFinger = 21;
constexpr float kEpsilon = 1e-4f;

// The page's pixels may round a point a little on its way back.
constexpr float kSamePlace = 3.0f;

struct StickFinger
{
    int id;
    bool down = false;
    glm::vec2 at{0.0f};
};

std::map<const Joystick*, StickFinger>& StickFingers()
{
    static std::map<const Joystick*, StickFinger> fingers;
    return fingers;
}

/// Every finger said, by id: down or not, and its last place.
struct SaidFinger
{
    bool down = false;
    glm::vec2 at{0.0f};
};

std::map<int, SaidFinger>& SaidFingers()
{
    static std::map<int, SaidFinger> fingers;
    return fingers;
}

void Say(const char* phase, int finger, glm::vec2 at)
{
    SaidFingers()[finger] = {std::string_view(phase) != "end", at};
    std::printf("guide %s %d %.1f %.1f\n", phase, finger, at.x, at.y);
    std::fflush(stdout);
}

bool TouchAt(glm::vec2 at)
{
    for (const Touch& touch : Engine::Get().Input().Touches())
    {
        if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled &&
            glm::length(touch.position - at) <= kSamePlace)
            return true;
    }
    return false;
}
} // namespace

bool TouchGuide::Active()
{
    return active;
}

void TouchGuide::Activate()
{
    active = true;
}

void TouchGuide::Stick(Joystick& stick, glm::vec2 value)
{
    auto& fingers = StickFingers();
    auto found = fingers.find(&stick);
    if (found == fingers.end())
        found = fingers.emplace(&stick, StickFinger{kFirstStickFinger + int(fingers.size())}).first;
    StickFinger& finger = found->second;
    const auto* rect = stick.Object().GetComponent<UiRect>();
    const glm::vec2 screen = Engine::Get().Input().ScreenSize();
    if (!rect || glm::length(value) < kEpsilon)
    {
        if (finger.down)
            End(finger.id, finger.at);
        finger.down = false;
        return;
    }
    const glm::vec4 area = rect->ScreenRect(screen);
    const glm::vec2 centre(area.x + area.z * 0.5f, area.y + area.w * 0.5f);
    if (!finger.down)
    {
        Begin(finger.id, centre);
        finger.down = true;
        finger.at = centre;
    }
    const float reach = stick.radius * UiSystem::Scale(screen);
    const glm::vec2 at = centre + glm::vec2(value.x, value.y) * reach;
    if (glm::length(at - finger.at) >= 0.5f)
    {
        Say("move", finger.id, at);
        finger.at = at;
    }
}

void TouchGuide::Begin(int finger, glm::vec2 at)
{
    Say("begin", finger, at);
}

bool TouchGuide::Pending()
{
    // Touches an advertisement on screen takes never reach the game's input: after this many
    // frames the bot goes on, as a person would.
    constexpr int kLongestWait = 30;
    static int waited = 0;
    for (const auto& [id, finger] : SaidFingers())
    {
        // A finger lifted off screen (a tap let go beside its button) leaves no place to check.
        const bool onScreen = finger.at.x >= 0.0f && finger.at.y >= 0.0f;
        if (onScreen && finger.down != TouchAt(finger.at) && ++waited <= kLongestWait)
            return true;
    }
    waited = 0;
    return false;
}

void TouchGuide::ReportClock(bool paused)
{
    static bool reported = false;
    static bool wasPaused = false;
    if (reported && paused == wasPaused)
        return;
    reported = true;
    wasPaused = paused;
    std::printf("guide %s\n", paused ? "paused" : "running");
    std::fflush(stdout);
}

void TouchGuide::End(int finger, glm::vec2 at)
{
    Say("end", finger, at);
}

} // namespace eh::app
