/*
 * Computes a rectangle in screen pixels, as corner and extent, from anchors, pivot, offset and
 * size. ScreenRect works from the top down by recursion: an ancestor's rectangle, or the whole
 * screen if there is none, is the frame the anchors divide. Nothing is cached, so each call
 * follows the current screen size and settings.
 */
#include "platform/ui/UiRect.h"

#include "platform/core/SceneObject.h"
#include "platform/store/PlayerSettings.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace eh
{

void UiRect::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(anchorMin)
        .EH_FIELD(anchorMax)
        .EH_FIELD(pivot)
        .EH_FIELD(position)
        .EH_FIELD(size)
        .EH_FIELD(safeArea);
    t.EH_FIELD(portraitLayout).EH_FIELD(portraitAnchor).EH_FIELD(portraitPosition);
}

glm::vec4 UiRect::ScreenRect(glm::vec2 screen) const
{
    glm::vec4 parent{0.0f, 0.0f, screen.x, screen.y};
    if (SceneObject* up = Object().Parent())
    {
        if (const UiRect* parentRect = up->GetComponentInParent<UiRect>())
        {
            parent = parentRect->ScreenRect(screen);
        }
    }
    const float scale = UiSystem::Scale(screen);
    if (safeArea)
    {
        const float margin = static_cast<float>(PlayerSettings::Controls().safeAreaMargin) * scale;
        // The cap of a quarter per side leaves at least half of each extent: a margin of 60 in a
        // height of 100 becomes 25.
        const float inset = std::min({margin, parent.z * 0.25f, parent.w * 0.25f});
        parent += glm::vec4(inset, inset, -2.0f * inset, -2.0f * inset);
    }
    const bool portrait = portraitLayout && screen.y > screen.x;
    // Both anchors become the same point in portrait, so the span is zero and size alone sets the
    // extent.
    const glm::vec2 lowAnchor = portrait ? portraitAnchor : anchorMin;
    const glm::vec2 highAnchor = portrait ? portraitAnchor : anchorMax;
    const glm::vec2 offset = portrait ? portraitPosition : position;
    const glm::vec2 origin{parent.x, parent.y};
    const glm::vec2 extent{parent.z, parent.w};
    const glm::vec2 low = origin + lowAnchor * extent;
    const glm::vec2 span = (highAnchor - lowAnchor) * extent;
    // Size adds to the anchored span: anchors 0 and 1 across 800 pixels with size -100 at scale 1
    // give 700, and a pivot of 0.5 puts the corner at 50.
    const glm::vec2 pixels = span + size * scale;
    const glm::vec2 pivotPoint = low + span * pivot + offset * scale;
    const glm::vec2 corner = pivotPoint - pivot * pixels;
    return {corner.x, corner.y, pixels.x, pixels.y};
}

bool UiRect::Contains(glm::vec2 screen, glm::vec2 point) const
{
    const glm::vec4 rect = ScreenRect(screen);
    return point.x >= rect.x && point.x <= rect.x + rect.z && point.y >= rect.y &&
           point.y <= rect.y + rect.w;
}

} // namespace eh
