#pragma once

#include <glm/glm.hpp>

namespace eh
{
class Joystick;
}

namespace eh::app
{

/// Where the autoplay bot's hands go. Normally the bot sets its sticks and puts its finger into
/// the engine's input itself. Guided (`escape-house --guide-path LEVEL:PATH`), it only says what
/// a thumb would do, one line per change on standard output, and a driver outside the game (the
/// browser tests) performs those touches on the screen, so the game sees real touches alone:
///
///     guide begin|move|end FINGER X Y
///
/// X and Y are screen pixels from the bottom left. A stick is driven by a finger that goes down
/// at its rectangle's centre and drags by the deflection times its radius.
class TouchGuide
{
public:
    static bool Active();
    static void Activate();
    /// The stick deflected by `value` (zero: the finger lifts).
    static void Stick(Joystick& stick, glm::vec2 value);
    static void Begin(int finger, glm::vec2 at);
    /// Whether the touches said so far have not all reached the game yet: a finger said to be
    /// down is not among the input's touches at its place, or one said to be up still is. The
    /// bot waits for them, as a person's next move waits for the last one.
    static bool Pending();
    /// Says "guide paused" or "guide running" when the game's clock stops or starts again.
    static void ReportClock(bool paused);
    static void End(int finger, glm::vec2 at);
};

} // namespace eh::app
