#include "inventory/ItemEntity.h"

#include "GameTypes.h"
#include "inventory/InventoryFixture.h"
#include "platform/core/Registry.h"
#include "platform/scene/SceneManager.h"

using namespace eh;
using namespace eh::test;

namespace
{

class ItemTest : public InventoryTest
{
protected:
    // Runs after the fixture's constructor and before each test body, so the types are registered
    // before Build and the calls by name.
    void SetUp() override { RegisterAllTypes(); }
};

TEST_F(ItemTest, ItemObjectsSharingOneAssetShowTheSameNameAndPicture)
{
    Build(2);
    // The asset sits among the templates; copies of an item template keep referring to it.
    SceneObject& assetObject = GetEngine().Scenes().Templates().CreateObject("KeyAsset");
    ItemScript& key = assetObject.AddComponent<ItemScript>();
    key.ItemName = "Key";
    key.ItemSprite = "KeyPicture";
    SceneObject& original = ItemOf(key, "KeyA");
    SceneObject& copy = GetEngine().Scenes().Copy(original);
    ASSERT_EQ(copy.GetComponent<ItemEntity>()->item.Get(), &key);

    inventory->AddItem(&original);
    inventory->AddItem(&copy);

    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(Slot(i)._Name, "Key");
        EXPECT_EQ(Picture(i).sprite, "KeyPicture");
    }
    // Renaming after the copy was made tells a shared asset from a duplicated one: a private
    // duplicate would still read "Key".
    key.ItemName = "Renamed";
    EXPECT_EQ(copy.GetComponent<ItemEntity>()->item->ItemName, "Renamed");
}

TEST_F(ItemTest, InventoryAddLogsAddedThenPutsItsOwnObjectIntoTheBar)
{
    Build(2);
    SceneObject& book = Item("Book");

    ASSERT_TRUE(Registry::Call(*book.GetComponent<ItemEntity>(), "InventoryAdd"));

    EXPECT_EQ(CountLines("Added"), 1);
    EXPECT_EQ(Slot(0).ItemObj.Get(), &book);
    EXPECT_EQ(Slot(0)._Name, "Book");
}

TEST_F(ItemTest, InventoryAddWithoutAnAssetEndsBeforeTheBarChanges)
{
    Build(1);
    SceneObject& bare = Spawn("Bare");
    bare.AddComponent<ItemEntity>();

    // A failed call returns false here instead of throwing into the test; it leaves one error and
    // an empty slot.
    EXPECT_FALSE(Registry::Call(*bare.GetComponent<ItemEntity>(), "InventoryAdd"));
    EXPECT_TRUE(Slot(0).isEmpty);
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ItemTest, SlotButtonUsesTheSlotsOwnItemAndNumber)
{
    Build(3);
    inventory->AddItem(&Item("Book"));
    SceneObject& key = Item("Key");
    inventory->AddItem(&key);

    // The second slot is pressed on purpose: code that took the first slot would give the book and
    // number 0 instead of the key and 1.
    ASSERT_TRUE(Registry::Call(Slot(1), "Useitem"));

    EXPECT_EQ(level->CurrentItem.Get(), &key);
    EXPECT_EQ(level->inventoryItemNum, 1);
    EXPECT_TRUE(key.ActiveSelf()) << "scene 2 shows the slot's own object";
}

} // namespace
