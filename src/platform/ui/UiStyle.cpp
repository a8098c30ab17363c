/*
 * Turns a sprite name into the shape, corner radius, shadow and outline to draw it with. The looks
 * sit in one constant table, so rows with equal values give pictures that look the same, and a
 * name with no row gets a default UiLook, the plain box.
 */
#include "platform/ui/UiStyle.h"

#include <map>

namespace eh
{

UiLook LookOf(const std::string& sprite)
{
    // Built once, on the first call, and only read after that. Each row fills UiLook's fields in
    // their declared order, so reordering that struct means reordering these rows; trailing fields
    // left out keep their defaults, as accent does wherever it is not written.
    static const std::map<std::string, UiLook, std::less<>> kLooks = {
        {"ui/panel", {UiShape::Rounded, 36.0f, true, 2.0f}},
        {"ui/button", {UiShape::Rounded, 30.0f, true, 0.0f}},
        // The two answers look alike: the look must not tell which one is right.
        {"ui/answer_right", {UiShape::Rounded, 30.0f, true, 0.0f}},
        {"ui/answer_wrong", {UiShape::Rounded, 30.0f, true, 0.0f}},
        {"ui/card", {UiShape::Rounded, 28.0f, true, 2.0f}},
        {"ui/page", {UiShape::Rounded, 14.0f, true, 0.0f}},
        {"ui/bar", {UiShape::Rounded, 34.0f, false, 2.0f}},
        {"ui/slot", {UiShape::Rounded, 22.0f, false, 0.0f}},
        {"ui/slot_selected", {UiShape::Rounded, 22.0f, false, 7.0f, true}},
        {"ui/hint_move", {UiShape::Rounded, 40.0f, false, 2.0f}},
        {"ui/hint_look", {UiShape::Rounded, 40.0f, false, 2.0f}},
        {"ui/toast", {UiShape::Rounded, 30.0f, true, 0.0f}},
        {"ui/shine", {UiShape::Rounded, 30.0f, false, 0.0f}},
        {"ui/pause", {UiShape::Disc, 0.0f, true, 0.0f}},
        {"ui/round", {UiShape::Disc, 0.0f, true, 0.0f}},
        {"ui/dot", {UiShape::Reticle, 0.0f, false, 0.0f}},
        {"ui/level_locked", {UiShape::Locked, 28.0f, true, 2.0f}},
        {"ui/level_unlocked", {UiShape::Rounded, 28.0f, true, 3.0f}},
        {"ui/tick", {UiShape::Tick, 0.0f, true, 0.0f}},
        {"circle", {UiShape::Disc, 0.0f, false, 0.0f}},
        {"ring", {UiShape::Ring, 0.0f, false, 0.0f}},
    };
    // The match is exact, including case, and the look is returned as a copy.
    const auto found = kLooks.find(sprite);
    return found == kLooks.end() ? UiLook{} : found->second;
}

} // namespace eh
