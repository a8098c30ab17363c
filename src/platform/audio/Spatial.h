#pragma once

#include <glm/vec3.hpp>

namespace eh
{

/// Where the player hears from: the main camera's position, its right-hand and its facing
/// direction.
struct Listener
{
    glm::vec3 position{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 forward{0.0f, 0.0f, -1.0f};
};

/// How one voice reaches the two ears: a gain and a low-pass corner per ear (the head's shadow on
/// the far ear, the pinna's on a source behind), and whether a wall between the source and the
/// listener muffles it.
struct Placement
{
    /// A corner at or above this lets the ear hear the whole band (no filtering).
    static constexpr float kOpenHz = 20000.0f;

    float left = 1.0f;
    float right = 1.0f;
    float leftCornerHz = kOpenHz;
    float rightCornerHz = kOpenHz;
    bool muffled = false;
};

/// The pan law's figures, so tests and the README can quote them.
struct PanLaw
{
    /// The far ear of a source straight beside the listener, under the near ear.
    static constexpr float kSideDifferenceDb = 9.0f;
    /// The far ear's low-pass corner for a source straight beside the listener.
    static constexpr float kShadowHz = 3000.0f;
    /// A source straight behind: quieter by this much, and low-passed at this corner.
    static constexpr float kBehindCutDb = 2.0f;
    static constexpr float kBehindHz = 6000.0f;
    /// Heard through a wall, the image is this much narrower (a fraction of the side).
    static constexpr float kWallWidth = 0.5f;
};

/// Full loudness up to `minDistance`, then falling as the inverse of the distance and tapering to
/// silence at `maxDistance`, so that a far source ends without a jump.
float DistanceGain(float distance, float minDistance, float maxDistance);

/// The ears' gains and corners for a source at `position` heard by `listener`: equal-power panned
/// by the side the source lies on, the far ear within `PanLaw::kSideDifferenceDb` of the near one
/// and shadowed by the head, a source behind a little duller and quieter; a source very near the
/// head sounds from the middle. `throughWall` narrows the image.
Placement Place(const Listener& listener, glm::vec3 position, float minDistance, float maxDistance,
                bool throughWall = false);

} // namespace eh
