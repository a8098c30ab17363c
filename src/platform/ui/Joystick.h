#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <glm/glm.hpp>

namespace eh
{

enum class JoystickMode
{
    Fixed,    ///< centred on its own rectangle
    Floating, ///< placed where the finger first touches inside its area
    Dynamic   ///< floating, and dragged along when the finger goes past its radius
};

/// The on-screen stick. Floating: it appears where the finger first touches inside its area and
/// reports the drag as horizontal and vertical values in [-1, 1].
class Joystick : public Component
{
public:
    using Self = Joystick;
    static void Describe(TypeBuilder<Self>& t);

    JoystickMode mode = JoystickMode::Floating;
    float handleRange = 1.0f; ///< how far the drawn handle travels, in radii
    float deadZone = 0.0f;    ///< deflections up to this length read as zero
    bool snapX = false;       ///< horizontal reads -1, 0 or 1
    bool snapY = false;       ///< vertical reads -1, 0 or 1
    float radius = 120.0f;    ///< reference pixels of full deflection

    /// The deflection, clamped to the unit circle, after the dead zone and snapping; 0 at rest.
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    glm::vec2 Direction() const;
    /// Sets the raw deflection directly (scripts, tests, the autoplay bot's stick); it reads
    /// through the same clamp, dead zone and snapping as a finger's. Non-finite values read as 0.
    void SetInput(glm::vec2 value);

    // Engine: the finger that drives it. `scale` turns reference pixels into screen pixels.
    void PointerDown(int finger, glm::vec2 screenPoint, float scale);
    void Drag(glm::vec2 screenPoint, float scale);
    /// Releases the finger and returns the stick to rest.
    void PointerUp();
    int Finger() const { return finger_; }
    /// Screen point of the stick's centre while a finger drives it.
    glm::vec2 Origin() const { return origin_; }

    void OnDisable() override;

private:
    glm::vec2 RestCentre(glm::vec2 fallback) const;

    glm::vec2 input_{0.0f};
    glm::vec2 origin_{0.0f};
    int finger_ = -1;
};

} // namespace eh

EH_ENUM(eh::JoystickMode, {"Fixed", 0}, {"Floating", 1}, {"Dynamic", 2})
