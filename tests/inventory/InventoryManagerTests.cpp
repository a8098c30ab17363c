#include "inventory/InventoryManager.h"

#include "inventory/InventoryFixture.h"
#include "platform/anim/Animator.h"
#include "platform/physics/RigidBody.h"
#include "services/EffectManager.h"
#include "support/CaseNames.h"

#include <string>
#include <vector>

using namespace eh;
using namespace eh::test;

namespace
{

TEST_F(InventoryTest, StartNumbersTheSlotsInBarOrder)
{
    Build(4);
    for (int i = 0; i < 4; ++i)
    {
        // The fixture sets neither the number nor the picture reference, so both must have been
        // filled in by the time Build has stepped its one frame.
        EXPECT_EQ(Slot(i).Id, i);
        EXPECT_EQ(Slot(i).ItemImg.Get(), Slot(i).Object().Child(0).GetComponent<Image>());
    }
}

TEST_F(InventoryTest, AddsFillTheFirstEmptySlotAndRemovedSlotsAreReused)
{
    Build(4);
    SceneObject& key = Item("Key");
    SceneObject& book = Item("Book");
    SceneObject& box = Item("MusicBox");
    inventory->AddItem(&key);
    inventory->AddItem(&book);
    inventory->AddItem(&box);

    EXPECT_EQ(Slot(0).ItemObj.Get(), &key);
    EXPECT_EQ(Slot(1).ItemObj.Get(), &book);
    EXPECT_EQ(Slot(2).ItemObj.Get(), &box);
    EXPECT_TRUE(Slot(3).isEmpty);
    EXPECT_EQ(Slot(1)._Name, "Book");
    EXPECT_FALSE(Slot(1).isEmpty);
    EXPECT_EQ(Picture(1).sprite, "BookPicture");
    EXPECT_TRUE(Picture(1).IsEnabled());
    EXPECT_FALSE(Picture(3).IsEnabled());

    // Slot 3 is empty as well at this point. The next item landing in slot 0 shows that the search
    // starts at the front of the bar instead of continuing after the last item added.
    inventory->RemoveItem(0);
    SceneObject& cutter = Item("Cutter");
    inventory->AddItem(&cutter);
    EXPECT_EQ(Slot(0).ItemObj.Get(), &cutter);
    EXPECT_EQ(Slot(0)._Name, "Cutter");
    EXPECT_TRUE(Slot(3).isEmpty);
}

// The parameter is the number of slots. With 0 the filling loop does nothing and the extra item
// meets a bar without any slot.
class FullBarTest : public InventoryTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(FullBarTest, AddingToAFullBarChangesNothing)
{
    const int slots = GetParam();
    Build(slots);
    for (int i = 0; i < slots; ++i)
    {
        inventory->AddItem(&Item("Item" + std::to_string(i)));
    }
    SceneObject& extra = Item("Extra");
    inventory->AddItem(&extra);
    // Runs past the two-second hide delay, so a hide wrongly scheduled for the rejected item would
    // show up below.
    StepSeconds(2.5f);

    for (int i = 0; i < slots; ++i)
    {
        EXPECT_EQ(Slot(i)._Name, "Item" + std::to_string(i));
        EXPECT_NE(Slot(i).ItemObj.Get(), &extra);
    }
    EXPECT_TRUE(extra.ActiveSelf()) << "an item that found no slot stays in the world";
    EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(SlotCounts, FullBarTest, ::testing::Values(0, 1, 4),
                         [](const auto& info) { return "Slots" + std::to_string(info.param); });

TEST_F(InventoryTest, EachAddHidesItsOwnItemTwoSecondsAfterThatAdd)
{
    Build(4);
    SceneObject& first = Item("Key");
    SceneObject& second = Item("Book");
    inventory->AddItem(&first);
    StepSeconds(0.5f);
    inventory->AddItem(&second);

    // The adds happen at 0 and 0.5 s, which makes their hides due at 2.0 and 2.5 s. The checks
    // fall at 1.9, 2.1 and 2.6 s, so the middle one sees the first item gone and the second still
    // there.
    StepSeconds(1.4f);
    EXPECT_TRUE(first.ActiveSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(first.ActiveSelf()) << "2 s after the first add";
    EXPECT_TRUE(second.ActiveSelf()) << "the second add's 2 s have not passed";
    StepSeconds(0.5f);
    EXPECT_FALSE(second.ActiveSelf());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(InventoryTest, AnItemRemovedBeforeItsHideStaysInTheWorldAndTheSlotsNewItemIsSpared)
{
    Build(2);
    SceneObject& first = Item("Key");
    inventory->AddItem(&first);
    StepSeconds(0.5f);
    // Frees slot 0 at 0.5 s and the book takes it at once, while the key's hide is still due at
    // 2.0 s. At 2.1 s both must be visible: a hide that looked only at the slot would take the
    // book too early, and one that looked only at the item would take the removed key. The book's
    // own hide comes at 2.5 s.
    inventory->RemoveItem(0);
    SceneObject& second = Item("Book");
    inventory->AddItem(&second);

    StepSeconds(1.6f);
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_TRUE(second.ActiveSelf()) << "the first add's hide must not take the newer item";
    StepSeconds(0.5f);
    EXPECT_FALSE(second.ActiveSelf());
}

struct UseCase
{
    // Index of the loaded scene, which decides together with the item name what the use shows.
    int scene;
    const char* itemName;
    std::vector<bool> handsShown; ///< UseableItems 0, 1, 2 after the use
    // Whether the used item's own object is active afterwards.
    bool itemShown;
};

class UseItemTest : public InventoryTest, public ::testing::WithParamInterface<UseCase>
{
};

TEST_P(UseItemTest, HidesHeldItemsAndShowsThePerSceneObject)
{
    const UseCase& use = GetParam();
    Build(3, use.scene);
    SceneObject& other = Item("Other");
    SceneObject& used = Item(use.itemName);
    inventory->AddItem(&other);
    inventory->AddItem(&used);
    // Lets the hides of both adds finish, so they cannot be mistaken for the effect of the use.
    StepSeconds(2.5f);
    // Shown again by hand; otherwise it would already be hidden and the expectation below would
    // prove nothing.
    other.SetActive(true);

    // Index 1 because the other item was added first and holds slot 0.
    inventory->UseItem(&used, 1);

    EXPECT_FALSE(other.ActiveSelf()) << "every item held in the bar is hidden";
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Hand(i).ActiveSelf(), use.handsShown[i]) << "UseableItems[" << i << "]";
    }
    EXPECT_EQ(used.ActiveSelf(), use.itemShown);
    EXPECT_EQ(level->CurrentItem.Get(), &used);
    EXPECT_EQ(level->inventoryItemNum, 1);
}

INSTANTIATE_TEST_SUITE_P(Scenes, UseItemTest,
                         ::testing::Values(UseCase{0, "Book", {false, false, true}, false},
                                           UseCase{1, "Key", {false, true, false}, false},
                                           UseCase{1, "Book", {false, false, false}, false},
                                           UseCase{2, "Key", {false, false, false}, true},
                                           UseCase{3, "MusicBox", {true, false, false}, false},
                                           UseCase{3, "Key", {false, true, false}, false},
                                           UseCase{3, "Book", {false, false, false}, false},
                                           UseCase{4, "Book", {false, false, false}, true}),
                         [](const auto& info) {
                             return "Scene" + std::to_string(info.param.scene) +
                                    info.param.itemName;
                         });

TEST_F(InventoryTest, UsingAnEmptySlotHidesHeldItemsAndSelectsNothing)
{
    Build(3);
    SceneObject& key = Item("Key");
    inventory->AddItem(&key);
    StepSeconds(2.5f);
    key.SetActive(true);

    // The key sits in slot 0, so slot 2 is empty. Held items are still hidden, but the level's
    // selection keeps its initial null item and number 0.
    Slot(2).Useitem();

    EXPECT_FALSE(key.ActiveSelf());
    EXPECT_FALSE(level->CurrentItem);
    EXPECT_EQ(level->inventoryItemNum, 0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(InventoryTest, RemoveEmptiesTheSlotButKeepsTheCurrentItemAndItsObject)
{
    Build(2);
    SceneObject& key = Item("Key");
    inventory->AddItem(&key);
    // Makes the key the current item and, in the default scene 2, shows its own object. Removal
    // must leave both as they are.
    Slot(0).Useitem();
    // Drops earlier log lines so that the count below covers this one removal.
    ClearLog();

    inventory->RemoveItem(0);

    EXPECT_EQ(CountLines("removing at inventory"), 1);
    EXPECT_TRUE(Slot(0).isEmpty);
    EXPECT_EQ(Slot(0)._Name, "");
    EXPECT_FALSE(Slot(0).ItemObj);
    EXPECT_FALSE(Picture(0).IsEnabled());
    EXPECT_EQ(Picture(0).sprite, "KeyPicture") << "the picture stays assigned";
    EXPECT_EQ(level->CurrentItem.Get(), &key);
    EXPECT_TRUE(key.ActiveSelf());

    // Removing from a slot that was never filled leaves it empty and reports no error.
    inventory->RemoveItem(1);
    EXPECT_TRUE(Slot(1).isEmpty);
    EXPECT_FALSE(Slot(1).ItemObj);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(InventoryTest, MagazineThrowFollowsItsTimeline)
{
    Build(2);
    SceneObject& fireplace = Spawn("FirePlace");
    Animator& animator = fireplace.AddComponent<Animator>();
    animator.states.push_back(AnimatorState{"BookThrowAnimation", ""});
    SceneObject& effects = Spawn("Effects");
    EffectManager& registry = effects.AddComponent<EffectManager>();
    SceneObject& fire = Spawn("Fire");
    fire.SetActive(false);
    // Left active, unlike the fire, so finding it off after the fire has started shows that it was
    // switched off along the way.
    SceneObject& smoke = Spawn("Smoke");
    registry.EffectList = {&fire, &smoke};
    Hand(0).SetActive(true);
    // A tracked reference tests false once its object is destroyed, which a raw pointer could not
    // tell.
    Ref<SceneObject> magazine = &Hand(0);

    inventory->ThrowMagzine(&fireplace);
    EXPECT_FALSE(magazine->ActiveSelf());
    EXPECT_EQ(animator.CurrentState(), "BookThrowAnimation");

    // Totals run 0.45, 0.55, 1.45, 1.55, 2.95 and 3.05 s, bracketing the fire at 0.5 s, the
    // capture at 1.5 s and the destruction at 3 s.
    StepSeconds(0.45f);
    EXPECT_FALSE(fire.ActiveSelf());
    StepSeconds(0.1f);
    EXPECT_TRUE(fire.ActiveSelf());
    EXPECT_FALSE(smoke.ActiveSelf());
    EXPECT_FALSE(level->isPlayerCaptured);

    StepSeconds(0.9f);
    EXPECT_FALSE(level->isPlayerCaptured);
    StepSeconds(0.1f);
    EXPECT_TRUE(level->isPlayerCaptured);

    StepSeconds(1.4f);
    EXPECT_TRUE(magazine);
    StepSeconds(0.1f);
    EXPECT_FALSE(magazine) << "the hand object is destroyed 3 s after the throw";
}

TEST_F(InventoryTest, BulbThrowSwitchesGravityOnAndPushesItDownAndForward)
{
    Build(1);
    Hand(1).SetActive(true);
    RigidBody& bulb = Hand(1).AddComponent<RigidBody>();
    bulb.useGravity = false;
    bulb.mass = 2.0f;

    inventory->ThrowBulb();

    EXPECT_TRUE(bulb.useGravity);
    // Read without stepping time, so gravity has added nothing yet. At mass 2 a speed of 0.5 means
    // a momentum of 1 along each axis, down and towards -z.
    const glm::vec3 velocity = bulb.Velocity();
    EXPECT_FLOAT_EQ(velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(velocity.y, -0.5f);
    EXPECT_FLOAT_EQ(velocity.z, -0.5f);
}

TEST_F(InventoryTest, LastInventoryToWakeTakesTheSlot)
{
    Build(1);
    // No frame is stepped after adding the component, so the newer manager has to replace the
    // shared instance as soon as it is added.
    InventoryManager& later = Spawn("SecondInventory").AddComponent<InventoryManager>();
    EXPECT_EQ(InventoryManager::_instance.Get(), &later);
}

} // namespace
