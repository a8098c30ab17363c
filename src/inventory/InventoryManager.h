#pragma once

#include "platform/core/Component.h"
#include "platform/core/List.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"
#include "platform/sequence/Sequence.h"

/// The level's inventory bar: slots in order, items added to the first free one, used, removed,
/// and the two throws of an object held in the player's hand.
class InventoryManager : public eh::Component
{
public:
    static eh::Ref<InventoryManager> _instance;

    /// The bar's slots in slot order, each carrying an itemHolder.
    eh::List<eh::Ref<eh::SceneObject>> InventoryHoldingItems;
    /// Objects shown in the player's hand, by index; their meaning differs per level.
    eh::List<eh::Ref<eh::SceneObject>> UseableItems;

private:
    int EmptySlotNum = 0;
    int ItemsInInventory = 0;
    /// The slot filled by the latest add.
    eh::Ref<eh::SceneObject> tmpHolderObj;

public:
    void Wake() override;
    void Start() override;

    /// Puts `ItemToAdd` (carrying an ItemEntity) into the first empty slot; a full bar ignores it.
    void AddItem(eh::Ref<eh::SceneObject> ItemToAdd);
    /// Hides every held item, shows the matching hand object, makes the item the current one.
    void UseItem(eh::Ref<eh::SceneObject> ItemToUse, int ItemId);
    /// Empties slot `removeAtNum`; the item object and the current item stay as they are.
    void RemoveItem(int removeAtNum);
    /// Throws the magazine in hand; `Go`'s animator plays the throw; the enemy follows.
    void ThrowMagzine(eh::Ref<eh::SceneObject> Go);
    /// Drops the bulb in hand.
    void ThrowBulb();

    using Self = InventoryManager;
    static void Describe(eh::TypeBuilder<Self>& t)
    {
        t.EH_FIELD(InventoryHoldingItems).Optional().EH_FIELD(UseableItems).Optional();
        t.EH_OP(AddItem).EH_OP(RemoveItem).EH_OP(ThrowMagzine).EH_OP(ThrowBulb);
        t.Check(CheckSlots);
    }

private:
    /// Every slot of the bar must be set and carry an itemHolder.
    static void CheckSlots(const InventoryManager& inventory, eh::CheckReport& report);

    eh::Sequence waitAndHide(eh::Ref<eh::SceneObject> holderObj, eh::Ref<eh::SceneObject> added);
    eh::Sequence waitAndActiveEnemy();
    eh::Sequence ActiveDeactiveObject(eh::Ref<eh::SceneObject> ActiveObj,
                                      eh::Ref<eh::SceneObject> DeactiveObj, float waitTime);
};
