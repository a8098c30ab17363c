/*
 * Covers inventory data written as scene text, by two routes. One reads JSON into SceneData and
 * installs it in the world, where references between objects become live pointers; the other hands
 * the text to the checker and compares the messages it returns.
 */
#include "inventory/InventoryManager.h"

#include "GameTypes.h"
#include "inventory/ItemEntity.h"
#include "platform/scene/SceneFile.h"
#include "support/EngineFixture.h"
#include "support/SceneCheck.h"

#include <gmock/gmock.h>

using namespace eh;
using namespace eh::test;
using ::testing::UnorderedElementsAre;

namespace
{

class InventorySceneTest : public EngineFixture
{
protected:
    void SetUp() override { RegisterAllTypes(); }
};

TEST_F(InventorySceneTest, ItemsOfOneKindReferToOneAssetAmongTheTemplates)
{
    // The "@templates/" path leads to an object in the templates section, and the item field then
    // refers to the ItemScript on it. KeyA and KeyB use the same path, so they must end with the
    // same pointer.
    SceneData data = ReadSceneText(R"({
      "templates": [{"name": "KeyAsset", "components": [
          {"component": "ItemScript", "ItemName": "Key", "ItemSprite": "KeyPicture"}]}],
      "objects": [
        {"name": "KeyA", "components": [{"component": "ItemEntity", "item": "@templates/KeyAsset"}]},
        {"name": "KeyB", "components": [{"component": "ItemEntity", "item": "@templates/KeyAsset"}]}]})",
                                   "items.json");
    // The streamed message is evaluated only on failure, so front() is not called when the text
    // was read without problems.
    ASSERT_TRUE(data.Ok()) << data.problems.front().Text();
    InstallScene(data, World(), GetEngine());

    const ItemEntity& first = *World().Find("KeyA")->GetComponent<ItemEntity>();
    const ItemEntity& second = *World().Find("KeyB")->GetComponent<ItemEntity>();
    // Must hold before the comparison, since two unset references would also be equal.
    ASSERT_TRUE(first.item);
    EXPECT_EQ(first.item.Get(), second.item.Get());
    EXPECT_EQ(second.item->ItemName, "Key");
    EXPECT_EQ(second.item->ItemSprite, "KeyPicture");
}

TEST_F(InventorySceneTest, CheckerReportsSlotsThatCannotHoldAnItemAndItemsWithoutAnAsset)
{
    // Slot has an itemHolder but no child, so it is reported itself while entry 0 of the bar is
    // accepted. Plain (entry 1) has no itemHolder and null (entry 2) has no object, and both get
    // the same message. Book leaves its item out.
    const std::vector<std::string> lines = CheckSceneText(R"({"objects": [
        {"name": "Plain"},
        {"name": "Slot", "components": [{"component": "itemHolder"}]},
        {"name": "Bar", "components": [{"component": "InventoryManager",
                                        "InventoryHoldingItems": ["Slot", "Plain", null]}]},
        {"name": "Book", "components": [{"component": "ItemEntity"}]}]})",
                                                          "bar.json");
    // The order of the messages is free, but there must be exactly these four, so an extra report
    // fails the test too.
    EXPECT_THAT(
        lines,
        UnorderedElementsAre(
            "bar.json: Slot: itemHolder: the slot's first child needs an Image to show the item's "
            "picture",
            "bar.json: Bar: InventoryManager.InventoryHoldingItems[1]: each slot needs a scene "
            "object with an itemHolder",
            "bar.json: Bar: InventoryManager.InventoryHoldingItems[2]: each slot needs a scene "
            "object with an itemHolder",
            "bar.json: Book: ItemEntity.item: is required but not set"));
}

} // namespace
