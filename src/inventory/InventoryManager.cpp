/*
 * Runs the inventory bar: items go into the first free slot, are taken in hand from there and are
 * cleared by slot number. The state of a slot lives in its itemHolder, which the methods here read
 * and write directly. Using an item also tells the level which item and slot are current. Timed
 * effects, such as hiding a new item or bringing the enemy after a throw, run as sequences beside
 * the calls that start them.
 */
#include "inventory/InventoryManager.h"

#include "inventory/ItemEntity.h"
#include "inventory/itemHolder.h"
#include "level/LevelManager.h"
#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneManager.h"
#include "services/EffectManager.h"

#include <string>

// Set in Wake and used by slots and items to reach the bar, so an inventory must have woken before
// either calls it.
eh::Ref<InventoryManager> InventoryManager::_instance;

namespace
{
itemHolder& HolderOf(const eh::Ref<eh::SceneObject>& slot)
{
    return slot->Require<itemHolder>();
}

// Items of one kind share the returned asset, so a change made through it would show on all of
// them.
ItemScript& ItemOf(const eh::Ref<eh::SceneObject>& itemObject)
{
    return itemObject->Require<ItemEntity>().item.Checked();
}
} // namespace

// The other methods go through HolderOf without testing the slot first, so a bad entry is reported
// here with its index, such as InventoryHoldingItems[2].
void InventoryManager::CheckSlots(const InventoryManager& inventory, eh::CheckReport& report)
{
    for (int i = 0; i < inventory.InventoryHoldingItems.Count(); ++i)
    {
        const eh::Ref<eh::SceneObject>& slot = inventory.InventoryHoldingItems[i];
        if (!slot || !slot->GetComponent<itemHolder>())
        {
            report.Problem("InventoryHoldingItems[" + std::to_string(i) + "]",
                           "each slot needs a scene object with an itemHolder");
        }
    }
}

void InventoryManager::Wake()
{
    // The latest inventory to wake serves the level.
    _instance = this;
}

void InventoryManager::Start()
{
    for (int i = 0; i < InventoryHoldingItems.Count(); ++i)
    {
        // Replaces whatever Id the slot had. The number equals the list index, so it can be passed
        // on to RemoveItem.
        HolderOf(InventoryHoldingItems[i]).Id = i;
    }
}

void InventoryManager::AddItem(eh::Ref<eh::SceneObject> ItemToAdd)
{
    // Counts the filled slots ahead of the first empty one, not all filled slots. With filled,
    // empty, filled the loop stops at index 1 with a count of 1.
    ItemsInInventory = 0;
    for (int i = 0; i < InventoryHoldingItems.Count(); ++i)
    {
        if (!HolderOf(InventoryHoldingItems[i]).isEmpty)
        {
            ++ItemsInInventory;
            continue;
        }
        EmptySlotNum = i;
        tmpHolderObj = InventoryHoldingItems[i];
        break;
    }
    // Equal only when the loop found no empty slot, which includes a bar without slots. Nothing
    // has been written to a holder yet, so the item is simply not added.
    if (ItemsInInventory == InventoryHoldingItems.Count())
    {
        return;
    }

    const ItemScript& item = ItemOf(ItemToAdd);
    itemHolder& holder = HolderOf(tmpHolderObj);
    holder._Name = item.ItemName;
    holder.ItemImg->sprite = item.ItemSprite;
    // The front end draws the slot's icon from the item's own prop.
    holder.ItemImg->prop = ItemToAdd;
    holder.isEmpty = false;
    holder.ItemImg->SetEnabled(true);
    holder.ItemObj = ItemToAdd;
    // The slot is passed along because the next add overwrites tmpHolderObj before this wait is
    // over.
    StartSequence(waitAndHide(tmpHolderObj, ItemToAdd));
}

eh::Sequence InventoryManager::waitAndHide(eh::Ref<eh::SceneObject> holderObj,
                                           eh::Ref<eh::SceneObject> added)
{
    co_await eh::Wait(2.0f);
    // Hide what this add put into the bar, not whatever the latest add did; an item that has
    // left its slot meanwhile stays as it is.
    const itemHolder& holder = HolderOf(holderObj);
    if (holder.ItemObj && holder.ItemObj == added)
    {
        holder.ItemObj->SetActive(false);
    }
}

void InventoryManager::UseItem(eh::Ref<eh::SceneObject> ItemToUse, int ItemId)
{
    for (const auto& slot : InventoryHoldingItems)
    {
        const itemHolder& holder = HolderOf(slot);
        if (holder.ItemObj)
        {
            holder.ItemObj->SetActive(false);
        }
    }
    // Tapping an empty slot arrives here with no item: held objects are hidden, but the level's
    // current item stays unchanged.
    if (!ItemToUse)
    {
        return;
    }

    // The scene index decides what is shown. Scene 0 shows one fixed hand object for any item, and
    // scenes 1 and 3 match the exact item name. A name without a match shows nothing, yet the item
    // still becomes current.
    switch (eh::Engine::Get().Scenes().ActiveIndex())
    {
    case 0:
        UseableItems[2]->SetActive(true);
        break;
    case 1:
        if (ItemOf(ItemToUse).ItemName == "Key")
        {
            UseableItems[1]->SetActive(true);
        }
        break;
    case 3:
        if (ItemOf(ItemToUse).ItemName == "MusicBox")
        {
            UseableItems[0]->SetActive(true);
        }
        if (ItemOf(ItemToUse).ItemName == "Key")
        {
            UseableItems[1]->SetActive(true);
        }
        break;
    default:
        // Brings back the item's own object, which the loop above hid if it was in the bar.
        ItemToUse->SetActive(true);
        break;
    }

    LevelManager::_instnace->CurrentItem = ItemToUse;
    LevelManager::_instnace->inventoryItemNum = ItemId;
}

// The number is a list index and must lie within the bar, since it is not tested here.
void InventoryManager::RemoveItem(int removeAtNum)
{
    eh::Log::Info("removing at inventory");
    itemHolder& holder = HolderOf(InventoryHoldingItems[removeAtNum]);
    holder._Name.clear();
    holder.isEmpty = true;
    // Clearing the reference also makes a pending waitAndHide leave the item alone.
    holder.ItemObj.Reset();
    holder.ItemImg->prop.Reset();
    holder.ItemImg->SetEnabled(false);
}

void InventoryManager::ThrowMagzine(eh::Ref<eh::SceneObject> Go)
{
    UseableItems[0]->SetActive(false);
    Go->Require<eh::Animator>().Play("BookThrowAnimation");
    eh::Engine::Get().Scenes().Destroy(*UseableItems[0], 3.0f);
    eh::List<eh::Ref<eh::SceneObject>>& effects = EffectManager::_instance->EffectList;
    // Both sequences start together: the effects swap at 0.5 seconds and the wrong option is
    // reported at 1.5. The effect list needs at least two entries.
    StartSequence(ActiveDeactiveObject(effects[0], effects[1], 0.5f));
    StartSequence(waitAndActiveEnemy());
}

eh::Sequence InventoryManager::ActiveDeactiveObject(eh::Ref<eh::SceneObject> ActiveObj,
                                                    eh::Ref<eh::SceneObject> DeactiveObj,
                                                    float waitTime)
{
    co_await eh::Wait(waitTime);
    ActiveObj->SetActive(true);
    DeactiveObj->SetActive(false);
}

eh::Sequence InventoryManager::waitAndActiveEnemy()
{
    co_await eh::Wait(1.5f);
    LevelManager::_instnace->WrongOptionSelected();
}

void InventoryManager::ThrowBulb()
{
    eh::RigidBody& body = UseableItems[1]->Require<eh::RigidBody>();
    body.useGravity = true;
    body.Refresh();
    // A single push, one unit down and one along negative z; gravity, enabled above, carries the
    // fall on.
    body.AddForce({0.0f, -1.0f, -1.0f}, eh::ForceMode::Impulse);
}
