#include "platform/ui/UiRect.h"

#include "platform/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/store/PlayerSettings.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace eh
{
namespace
{
/// `area` less, at each edge, the larger of the player's margin and what the device keeps clear
/// there; never more than a quarter of the area per edge.
glm::vec4 InsideSafeArea(glm::vec4 area, float scale)
{
    const float margin = static_cast<float>(PlayerSettings::Controls().safeAreaMargin) * scale;
    const glm::vec4 device = Engine::Exists() ? Engine::Get().Input().SafeInsets() : glm::vec4(0);
    const glm::vec2 most(area.z * 0.25f, area.w * 0.25f);
    const float left = std::min(std::max(margin, device.x), most.x);
    const float bottom = std::min(std::max(margin, device.y), most.y);
    const float right = std::min(std::max(margin, device.z), most.x);
    const float top = std::min(std::max(margin, device.w), most.y);
    return {area.x + left, area.y + bottom, area.z - left - right, area.w - bottom - top};
}
} // namespace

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
        parent = InsideSafeArea(parent, scale);
    const bool portrait = portraitLayout && screen.y > screen.x;
    const glm::vec2 lowAnchor = portrait ? portraitAnchor : anchorMin;
    const glm::vec2 highAnchor = portrait ? portraitAnchor : anchorMax;
    const glm::vec2 offset = portrait ? portraitPosition : position;
    const glm::vec2 origin{parent.x, parent.y};
    const glm::vec2 extent{parent.z, parent.w};
    const glm::vec2 low = origin + lowAnchor * extent;
    const glm::vec2 span = (highAnchor - lowAnchor) * extent;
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
