#include "interaction/InteractionFixture.h"

#include "inventory/InventoryManager.h"
#include "level/LevelManager.h"

#include "platform/anim/Animator.h"
#include "platform/scene/Registry.h"

#include <functional>
#include <vector>

namespace
{
using Kind = MoveObjectController::MoveObjects;

// The views are copied into strings so that the findings stay valid after the check has returned.
struct Problems : eh::CheckReport
{
    std::vector<std::pair<std::string, std::string>> found;
    void Problem(std::string_view field, std::string_view message) override
    {
        found.emplace_back(field, message);
    }
};

class CheckTest : public InteractionLevel
{
protected:
    // No frame is run after AddInteractable, so the check judges the wiring as set up, before the
    // controller starts.
    Problems Check(const MoveObjectController& controller)
    {
        Problems problems;
        eh::Registry::Get().Of<MoveObjectController>()->check(controller, problems);
        return problems;
    }
};

TEST_F(CheckTest, ListsTooShortForAKindsOutcomesAreReportedBeforePlay)
{
    struct Case
    {
        Kind kind;
        std::function<void(CheckTest&, MoveObjectController&)> shorten;
        const char* field;
        const char* mentions;
    };
    const Case cases[] = {
        {Kind::Aquarium, [](CheckTest&, MoveObjectController& c) { c.ObjectsToEnable.Resize(1); },
         "ObjectsToEnable", "at least 2"},
        {Kind::Curtains, [](CheckTest&, MoveObjectController& c) { c.ObjectsToEnable.Clear(); },
         "ObjectsToEnable", "at least 1"},
        {Kind::Comic, [](CheckTest&, MoveObjectController& c) { c.ObjectsToDisable.Resize(1); },
         "ObjectsToDisable", "at least 2"},
        {Kind::Musicbox, [](CheckTest&, MoveObjectController& c) { c.GenericObjects.Clear(); },
         "GenericObjects", "at least 1"},
        {Kind::Drawer,
         [](CheckTest& t, MoveObjectController&) { t.inventory->UseableItems.Resize(1); },
         "ObjectType", "InventoryManager.UseableItems"},
        {Kind::Candle,
         [](CheckTest& t, MoveObjectController&) { t.inventory->UseableItems.Resize(2); },
         "ObjectType", "at least 3"},
        {Kind::Fan, [](CheckTest& t, MoveObjectController&) { t.level->OtherCamers.Resize(1); },
         "ObjectType", "LevelManager.OtherCamers"},
        {Kind::DisplayCabinet,
         [](CheckTest& t, MoveObjectController&) { t.level->OtherCamers.Resize(1); }, "ObjectType",
         "DisplayCabinet needs at least 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.kind));
        LoadLevel(1);
        auto& controller = AddInteractable(c.kind);
        EXPECT_TRUE(Check(controller).found.empty());
        c.shorten(*this, controller);
        const Problems problems = Check(controller);
        ASSERT_EQ(problems.found.size(), 1u) << eh::EnumOf<Kind>().NameOf(int(c.kind));
        EXPECT_EQ(problems.found[0].first, c.field);
        EXPECT_NE(problems.found[0].second.find(c.mentions), std::string::npos)
            << problems.found[0].second;
    }
}

TEST_F(CheckTest, FlagsTheOutcomesSetMustBeDeclaredOnTheAnimator)
{
    struct Case
    {
        Kind kind;
        const char* removed;
        const char* mentions;
    };
    const Case cases[] = {
        {Kind::Chair, "isOpen_Obj_1", "no flag 'isOpen_Obj_1' for the part"},
        {Kind::Drawer, "isOpen_Obj_2", "no flag 'isOpen_Obj_2', which a Drawer sets"},
        {Kind::Papers, "isOpen_Obj_2", "which a Papers sets"},
        {Kind::DisplayCabinet, "keymouldPick", "no flag 'keymouldPick', which a DisplayCabinet"},
        {Kind::Selection, "keymouldPick", "which a Selection sets"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.kind));
        LoadLevel(1);
        auto& controller = AddInteractable(c.kind);
        EXPECT_TRUE(Check(controller).found.empty());
        std::erase_if(controller.Object().GetComponent<eh::Animator>()->parameters,
                      [&](const eh::AnimatorParameter& flag) { return flag.name == c.removed; });
        const Problems problems = Check(controller);
        ASSERT_EQ(problems.found.size(), 1u) << eh::EnumOf<Kind>().NameOf(int(c.kind));
        EXPECT_EQ(problems.found[0].first, "anim");
        EXPECT_NE(problems.found[0].second.find(c.mentions), std::string::npos)
            << problems.found[0].second;
    }
}

// All five lists are emptied, the two shared ones once before the loop and the object's own in
// each pass, and these four kinds must still produce no finding.
TEST_F(CheckTest, KindsWithoutListNeedsAreNeverReported)
{
    inventory->UseableItems.Clear();
    level->OtherCamers.Clear();
    for (Kind kind : {Kind::Chair, Kind::FirePlace, Kind::Picture, Kind::Safe})
    {
        auto& controller = AddInteractable(kind);
        controller.ObjectsToEnable.Clear();
        controller.ObjectsToDisable.Clear();
        controller.GenericObjects.Clear();
        EXPECT_TRUE(Check(controller).found.empty());
    }
}
} // namespace
