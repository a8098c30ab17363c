#pragma once

#include "inventory/InventoryManager.h"
#include "inventory/ItemEntity.h"
#include "inventory/ItemScript.h"
#include "inventory/itemHolder.h"
#include "level/LevelManager.h"
#include "support/EngineFixture.h"

#include <string>

namespace eh::test
{

/// A level's inventory bar with `slots` slots, three hand objects and the level state, built in
/// scene `sceneIndex` of a five-scene game.
class InventoryTest : public EngineFixture
{
protected:
    void Build(int slots, int sceneIndex = 2)
    {
        GetEngine().Scenes().SetScenes({"Menu", "Level1", "Level2", "Level3", "Level4"},
                                       [](int, Scene&) { return true; });
        GetEngine().Scenes().LoadSceneNow(sceneIndex);

        // The level state only as the shared table the inventory writes; it never wakes here.
        SceneObject& levelObject = Spawn("Level");
        levelObject.SetActive(false);
        level = &levelObject.AddComponent<LevelManager>();
        LevelManager::_instnace = level;

        SceneObject& bar = Spawn("Inventory");
        inventory = &bar.AddComponent<InventoryManager>();
        for (int i = 0; i < slots; ++i)
        {
            SceneObject& slot = Spawn("Slot" + std::to_string(i));
            slot.AddChild("Picture").AddComponent<Image>().SetEnabled(false);
            slot.AddComponent<itemHolder>();
            inventory->InventoryHoldingItems.Add(&slot);
        }
        for (const char* name : {"Hand0", "Hand1", "Hand2"})
        {
            SceneObject& hand = Spawn(name);
            hand.SetActive(false);
            inventory->UseableItems.Add(&hand);
        }
        Step();
    }

    /// An item asset, shared by every item object that refers to it.
    ItemScript& Asset(const std::string& name)
    {
        ItemScript& asset = Spawn(name + "Asset").AddComponent<ItemScript>();
        asset.ItemName = name;
        asset.ItemSprite = name + "Picture";
        return asset;
    }

    SceneObject& Item(const std::string& name) { return ItemOf(Asset(name), name); }

    SceneObject& ItemOf(ItemScript& asset, const std::string& objectName)
    {
        SceneObject& object = Spawn(objectName);
        object.AddComponent<ItemEntity>().item = &asset;
        return object;
    }

    itemHolder& Slot(int i)
    {
        return *inventory->InventoryHoldingItems[i]->GetComponent<itemHolder>();
    }
    Image& Picture(int i) { return *Slot(i).ItemImg; }
    SceneObject& Hand(int i) { return *inventory->UseableItems[i]; }

    LevelManager* level = nullptr;
    InventoryManager* inventory = nullptr;
};

} // namespace eh::test
