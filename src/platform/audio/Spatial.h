#pragma once

#include <glm/vec3.hpp>

namespace eh
{

/// Where the player hears from: the main camera's position and its right-hand direction.
struct Listener
{
    glm::vec3 position{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
};

/// How one voice reaches the two ears: a gain per channel, and whether a wall between the source
/// and the listener muffles it.
struct Placement
{
    float left = 1.0f;
    float right = 1.0f;
    bool muffled = false;
};

/// Full loudness up to `minDistance`, then falling as the inverse of the distance and tapering to
/// silence at `maxDistance`, so that a far source ends without a jump.
float DistanceGain(float distance, float minDistance, float maxDistance);

/// The ears' gains for a source at `position` heard by `listener`, equal-power panned by the side
/// the source lies on; a source very near the head sounds from the middle.
Placement Place(const Listener& listener, glm::vec3 position, float minDistance, float maxDistance);

} // namespace eh
