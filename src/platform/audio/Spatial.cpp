/*
 * Turns a listener and a source position into one gain per ear. `Place` reduces the position to a
 * distance and a side from -1 to 1, then scales the panned pair by `DistanceGain`.
 */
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

Placement Place(const Listener& listener, glm::vec3 position, float minDistance, float maxDistance)
{
    const glm::vec3 offset = position - listener.position;
    const float distance = glm::length(offset);
    float side = 0.0f;
    if (distance > 1e-4f)
    {
        // Brings the side in gradually, so a source passing the head does not jump between ears:
        // at 0.125 its side is halved.
        const float centring = std::clamp(distance / kCentredWithin, 0.0f, 1.0f);
        side =
            std::clamp(glm::dot(offset / distance, glm::normalize(listener.right)), -1.0f, 1.0f) *
            centring;
    }
    // Sides -1, 0 and 1 become 0, pi/4 and pi/2; with the sqrt(2) below, a centred source keeps
    // gain 1 in both ears.
    const float angle = (side + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    const float gain =
        DistanceGain(distance, minDistance, maxDistance) * std::numbers::sqrt2_v<float>;
    return Placement{std::cos(angle) * gain, std::sin(angle) * gain, false};
}

} // namespace eh
