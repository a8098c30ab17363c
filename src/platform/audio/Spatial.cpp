#include "platform/audio/Spatial.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace eh
{
namespace
{
/// Closer than this a source has no side: it is at the listener's head.
constexpr float kCentredWithin = 0.25f;
constexpr float kQuarter = std::numbers::pi_v<float> / 4.0f;

float FromDb(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

/// The pan angle beside the listener (pi/4 is the middle) at which the far ear sits
/// `kSideDifferenceDb` under the near one: cot(angle) is the far ear's share.
float SideAngle()
{
    return std::atan(1.0f / FromDb(-PanLaw::kSideDifferenceDb));
}

/// A corner moving from open towards `closed` as `amount` goes from 0 to 1, evenly in octaves.
float Corner(float closed, float amount)
{
    return Placement::kOpenHz * std::pow(closed / Placement::kOpenHz, std::clamp(amount, 0.f, 1.f));
}
} // namespace

float DistanceGain(float distance, float minDistance, float maxDistance)
{
    const float near = std::max(minDistance, 0.01f);
    // Keeps the divisor of the taper positive when the two limits are equal or swapped.
    const float far = std::max(maxDistance, near + 0.01f);
    if (distance <= near)
        return 1.0f;
    if (distance >= far)
        return 0.0f;
    // With limits 1 and 5, distance 3 gives taper 0.5 and gain 1/3 * 0.5, about 0.17.
    const float taper = 1.0f - (distance - near) / (far - near);
    return near / distance * taper;
}

Placement Place(const Listener& listener, glm::vec3 position, float minDistance, float maxDistance,
                bool throughWall)
{
    const glm::vec3 offset = position - listener.position;
    const float distance = glm::length(offset);
    float side = 0.0f;
    float behind = 0.0f;
    if (distance > 1e-4f)
    {
        const float centring = std::clamp(distance / kCentredWithin, 0.0f, 1.0f);
        const glm::vec3 direction = offset / distance;
        side =
            std::clamp(glm::dot(direction, glm::normalize(listener.right)), -1.0f, 1.0f) * centring;
        behind = std::max(0.0f, -glm::dot(direction, glm::normalize(listener.forward))) * centring;
    }
    if (throughWall)
        side *= PanLaw::kWallWidth;
    const float angle = kQuarter + side * (SideAngle() - kQuarter);
    const float gain = DistanceGain(distance, minDistance, maxDistance) *
                       std::numbers::sqrt2_v<float> * FromDb(-PanLaw::kBehindCutDb * behind);
    Placement placement{std::cos(angle) * gain, std::sin(angle) * gain};
    const float dull = Corner(PanLaw::kBehindHz, behind);
    const float shadow = Corner(PanLaw::kShadowHz, std::abs(side));
    placement.leftCornerHz = std::min(dull, side > 0.0f ? shadow : Placement::kOpenHz);
    placement.rightCornerHz = std::min(dull, side < 0.0f ? shadow : Placement::kOpenHz);
    placement.muffled = throughWall;
    return placement;
}

} // namespace eh
