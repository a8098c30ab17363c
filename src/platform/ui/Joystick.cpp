/*
 * Turns one finger's drag into a stick deflection. PointerDown fixes the centre, Drag stores the
 * offset from it in radii, and PointerUp clears it. input_ keeps the raw offset, which may be
 * longer than 1; Direction applies dead zone, clamp and snapping at each read.
 */
#include "platform/ui/Joystick.h"

#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiRect.h"

#include <cmath>

namespace eh
{
namespace
{
// sin 22.5 degrees: with both axes snapping, the stick reads one of eight directions.
constexpr float kSnapSine = 0.38268343f;

float SnapAxis(float value, float length)
{
    if (std::abs(value) <= length * kSnapSine)
    {
        return 0.0f;
    }
    return value > 0.0f ? 1.0f : -1.0f;
}
} // namespace

void Joystick::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(mode)
        .EH_FIELD(handleRange)
        .EH_FIELD(deadZone)
        .EH_FIELD(snapX)
        .EH_FIELD(snapY)
        .EH_FIELD(radius);
}

glm::vec2 Joystick::Direction() const
{
    const float length = glm::length(input_);
    if (length <= deadZone || length == 0.0f)
    {
        return glm::vec2(0.0f);
    }
    // Dividing by the length keeps the angle: (3, 4) becomes (0.6, 0.8). With both axes snapping
    // that reads (1, 1), which is longer than 1.
    const glm::vec2 clamped = length > 1.0f ? input_ / length : input_;
    const float clampedLength = std::min(length, 1.0f);
    return {snapX ? SnapAxis(clamped.x, clampedLength) : clamped.x,
            snapY ? SnapAxis(clamped.y, clampedLength) : clamped.y};
}

void Joystick::SetInput(glm::vec2 value)
{
    input_ = std::isfinite(value.x) && std::isfinite(value.y) ? value : glm::vec2(0.0f);
}

void Joystick::PointerDown(int finger, glm::vec2 screenPoint, float scale)
{
    finger_ = finger;
    // The origin must be set before Drag measures from it. A fixed stick can deflect on the first
    // touch; the other modes start at zero.
    origin_ = mode == JoystickMode::Fixed ? RestCentre(screenPoint) : screenPoint;
    Drag(screenPoint, scale);
}

void Joystick::Drag(glm::vec2 screenPoint, float scale)
{
    const float pixels = radius * scale;
    // Written as a negation so that a NaN is caught as well as zero and negative values.
    if (!(pixels > 0.0f))
    {
        SetInput(glm::vec2(0.0f));
        return;
    }
    glm::vec2 offset = (screenPoint - origin_) / pixels;
    const float length = glm::length(offset);
    if (mode == JoystickMode::Dynamic && length > 1.0f)
    {
        // The centre follows by the excess only: with a radius of 100 pixels and the finger 150
        // away, it moves 50 and the offset becomes 1.
        origin_ += offset / length * (length - 1.0f) * pixels;
        offset /= length;
    }
    SetInput(offset);
}

void Joystick::PointerUp()
{
    finger_ = -1;
    input_ = glm::vec2(0.0f);
}

void Joystick::OnDisable()
{
    PointerUp();
}

glm::vec2 Joystick::RestCentre(glm::vec2 fallback) const
{
    const UiRect* rect = GetComponent<UiRect>();
    if (!rect || !Engine::Exists())
    {
        return fallback;
    }
    const glm::vec4 area = rect->ScreenRect(Engine::Get().Input().ScreenSize());
    return {area.x + area.z * 0.5f, area.y + area.w * 0.5f};
}

} // namespace eh
