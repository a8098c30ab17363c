#include "interaction/MoveObjectController.h"

#include "interaction/MoveableObject.h"
#include "inventory/InventoryManager.h"
#include "level/LevelManager.h"
#include "platform/anim/Animator.h"

#include "platform/core/Scene.h"

#include <algorithm>
#include <array>
#include <string>

namespace
{
using Kind = MoveObjectController::MoveObjects;

/// The shortest lists with which both outcomes of a kind play to their end.
struct ListNeeds
{
    Kind kind;
    // A count left out of a row stays 0, which a list of any length meets, so a row names only the
    // lists its kind needs.
    int useableItems = 0;
    int otherCamers = 0;
    int objectsToEnable = 0;
    int objectsToDisable = 0;
    int genericObjects = 0;
};

// A display cabinet turns into a selection object, so it needs what a selection needs. A candle
// needs three hand objects outside the first scenario, which every level can be played in.
constexpr std::array kListNeeds{
    ListNeeds{.kind = Kind::Door, .useableItems = 3},
    ListNeeds{.kind = Kind::Cuboard, .otherCamers = 2},
    ListNeeds{.kind = Kind::Aquarium, .objectsToEnable = 2},
    ListNeeds{.kind = Kind::Magzine, .useableItems = 1},
    ListNeeds{.kind = Kind::Drawer, .useableItems = 2, .otherCamers = 1},
    ListNeeds{.kind = Kind::Shelve, .useableItems = 2},
    ListNeeds{.kind = Kind::Knife, .useableItems = 1},
    ListNeeds{.kind = Kind::Papers, .useableItems = 3},
    ListNeeds{.kind = Kind::Trolley, .useableItems = 3},
    ListNeeds{.kind = Kind::DisplayCabinet, .useableItems = 2, .otherCamers = 2},
    ListNeeds{.kind = Kind::Selection, .useableItems = 2, .otherCamers = 2},
    ListNeeds{.kind = Kind::Curtains, .objectsToEnable = 1},
    ListNeeds{.kind = Kind::Aluminiumfoil, .useableItems = 3},
    ListNeeds{.kind = Kind::Candle, .useableItems = 3},
    ListNeeds{.kind = Kind::Fan, .otherCamers = 2},
    ListNeeds{.kind = Kind::Comic, .objectsToEnable = 1, .objectsToDisable = 2},
    ListNeeds{.kind = Kind::Bed, .otherCamers = 1, .objectsToEnable = 1},
    ListNeeds{.kind = Kind::Musicbox, .useableItems = 3, .genericObjects = 1},
    ListNeeds{.kind = Kind::Lamp, .useableItems = 3},
};

// Returns the first T met in the order ForEachObject visits the scene, or null when no object has
// one. The visitor cannot stop the walk, so the test of `found` keeps a later match from replacing
// the first. The scene's object keeps ownership of the result.
template <class T> const T* FindInScene(const eh::Scene& scene)
{
    const T* found = nullptr;
    scene.ForEachObject(
        [&](const eh::SceneObject& object)
        {
            if (!found)
            {
                found = object.GetComponent<T>();
            }
        });
    return found;
}

void CheckCount(eh::CheckReport& report, std::string_view field, std::string_view list, Kind kind,
                int needed, int count)
{
    if (count >= needed)
    {
        return;
    }
    const char* kindName = eh::EnumOf<Kind>().NameOf(static_cast<int>(kind));
    report.Problem(field, std::string("a ") + kindName + " needs at least " +
                              std::to_string(needed) + " entries in " + std::string(list) +
                              ", it has " + std::to_string(count));
}
/// The flags an object's outcomes set by name on its animator, beside its parts' open flags.
struct NamedFlags
{
    Kind kind;
    std::array<const char*, 2> flags;
};
// A display cabinet becomes a selection object once answered, so it needs both.
constexpr std::array kNamedFlags{
    NamedFlags{Kind::Drawer, {"isOpen_Obj_2", nullptr}},
    NamedFlags{Kind::Papers, {"isOpen_Obj_2", nullptr}},
    NamedFlags{Kind::DisplayCabinet, {"isOpen_Obj_2", "keymouldPick"}},
    NamedFlags{Kind::Selection, {"keymouldPick", nullptr}},
};

void CheckNamedFlags(Kind kind, const eh::Animator& anim, eh::CheckReport& report)
{
    const auto named = std::ranges::find(kNamedFlags, kind, &NamedFlags::kind);
    if (named == kNamedFlags.end())
        return;
    for (const char* flag : named->flags)
    {
        if (flag && !anim.HasFlag(flag))
            report.Problem("anim", std::string("the animator has no flag '") + flag +
                                       "', which a " +
                                       eh::EnumOf<Kind>().NameOf(static_cast<int>(kind)) + " sets");
    }
}

/// Reports each part below `object` (within `depth` levels) whose open flag `anim` lacks.
void CheckPartFlags(const eh::SceneObject& object, const eh::Animator& anim, int depth,
                    eh::CheckReport& report)
{
    if (const auto* part = object.GetComponent<MoveableObject>())
    {
        const std::string flag = "isOpen_Obj_" + std::to_string(part->objectNumber);
        if (!anim.HasFlag(flag))
            report.Problem("anim",
                           "the animator has no flag '" + flag + "' for the part " + object.Path());
    }
    if (depth == 0)
        return;
    for (int i = 0; i < object.ChildCount(); ++i)
        CheckPartFlags(object.Child(i), anim, depth - 1, report);
}
} // namespace

void MoveObjectController::CheckScene(const MoveObjectController& controller,
                                      eh::CheckReport& report)
{
    CheckListSizes(controller, report);
    // The object's own animator, which Start takes as `anim`.
    if (const auto* anim = controller.Object().GetComponent<eh::Animator>())
    {
        CheckPartFlags(controller.Object(), *anim, kMaxParentComparisons - 1, report);
        CheckNamedFlags(controller.ObjectType, *anim, report);
    }
}

void MoveObjectController::CheckListSizes(const MoveObjectController& controller,
                                          eh::CheckReport& report)
{
    const Kind kind = controller.ObjectType;
    // The search stops at the first row of the kind, so a second row for the same kind would have
    // no effect. A kind without a row has no minimum lengths and passes.
    const auto needs = std::ranges::find(kListNeeds, kind, &ListNeeds::kind);
    if (needs == kListNeeds.end())
    {
        return;
    }
    CheckCount(report, "ObjectsToEnable", "ObjectsToEnable", kind, needs->objectsToEnable,
               controller.ObjectsToEnable.Count());
    CheckCount(report, "ObjectsToDisable", "ObjectsToDisable", kind, needs->objectsToDisable,
               controller.ObjectsToDisable.Count());
    CheckCount(report, "GenericObjects", "GenericObjects", kind, needs->genericObjects,
               controller.GenericObjects.Count());
    // The other lists belong to the level's inventory and level state, found in the same scene.
    const eh::Scene* scene = controller.Object().GetScene();
    // Without a scene there is nowhere to look for the other components; the controller's own
    // lists have been checked by this point.
    if (!scene)
    {
        return;
    }
    // When the scene has no such component, its list is skipped rather than counted as empty. The
    // same holds for the level state below.
    if (const auto* inventory = FindInScene<InventoryManager>(*scene))
    {
        // Attached to ObjectType because the list is not a field of this controller, and its kind
        // is what creates the need.
        CheckCount(report, "ObjectType", "InventoryManager.UseableItems", kind, needs->useableItems,
                   inventory->UseableItems.Count());
    }
    if (const auto* level = FindInScene<LevelManager>(*scene))
    {
        CheckCount(report, "ObjectType", "LevelManager.OtherCamers", kind, needs->otherCamers,
                   level->OtherCamers.Count());
    }
}
