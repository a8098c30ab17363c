#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <glm/glm.hpp>

namespace eh
{

/// Where a user-interface object sits, in reference pixels of a 1920 x 1080 landscape screen
/// scaled to the real one. Anchors are fractions of the nearest ancestor's rectangle (the screen
/// when no ancestor has one).
class UiRect : public Component
{
public:
    using Self = UiRect;
    static void Describe(TypeBuilder<Self>& t);

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f}; ///< of the pivot from the anchors, reference pixels
    glm::vec2 size{100.0f};   ///< added to the anchors' span, reference pixels
    /// Lays out inside the parent's area less the player's safe-area margin on every side, so
    /// controls near the edges stay clear of notches and rounded corners.
    bool safeArea = false;
    /// On a portrait screen (taller than wide), sit at `portraitAnchor` (both anchors) and
    /// `portraitPosition` instead: rows of landscape become columns.
    bool portraitLayout = false;
    glm::vec2 portraitAnchor{0.5f};
    glm::vec2 portraitPosition{0.0f};

    /// The rectangle in screen pixels (x, y of the lower left corner, width, height) on a screen
    /// of `screen` pixels.
    glm::vec4 ScreenRect(glm::vec2 screen) const;
    /// Whether screen point `point` (pixels, origin bottom left) lies inside, edges included.
    bool Contains(glm::vec2 screen, glm::vec2 point) const;
};

} // namespace eh
