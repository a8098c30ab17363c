#pragma once

#include <string>

namespace eh
{

/// How a picture's rectangle is drawn.
enum class UiShape
{
    Box,     ///< a plain rectangle (full-screen backdrops)
    Rounded, ///< a rectangle with rounded corners
    Disc,
    Ring,
    Reticle, ///< the aiming mark: a dot at rest, a ring around a dot when on an object
    Locked,  ///< a dimmed card with a padlock
    Tick,    ///< a green disc with a tick
};

/// One look shared by every panel and button of a kind, so the interface reads as one style.
struct UiLook
{
    UiShape shape = UiShape::Box;
    float cornerRadius = 0.0f; ///< reference pixels
    bool shadow = false;       ///< a soft drop shadow under it
    float outline = 0.0f;      ///< a light edge of this width in reference pixels (0: none)
    bool accent = false;       ///< the edge in the accent colour at full strength (selection)
};

/// The look of the picture named `sprite`; unknown names are plain boxes.
UiLook LookOf(const std::string& sprite);

} // namespace eh
