/*
 * Links a slot's button and frame to the inventory. A tap records the slot in a static shared by
 * all slots and passes its item and number to UseItem; each slot's Update then compares itself
 * with that record.
 */
#include "inventory/itemHolder.h"

#include "inventory/InventoryManager.h"

void itemHolder::Wake()
{
    ItemImg = Object().Child(0).GetComponent<eh::Image>();
}

eh::Ref<itemHolder> itemHolder::selected_;

void itemHolder::Useitem()
{
    selected_ = this;
    InventoryManager::_instance->UseItem(ItemObj, Id);
}

void itemHolder::Update()
{
    eh::Image* frame = GetComponent<eh::Image>();
    if (!frame)
        return;
    // Sharing one record means selecting a slot deselects the previous one. A tapped slot that is
    // empty keeps the plain frame.
    frame->sprite = selected_.Get() == this && !isEmpty ? "ui/slot_selected" : "ui/slot";
}

void itemHolder::CheckPicture(const itemHolder& holder, eh::CheckReport& report)
{
    const eh::SceneObject& slot = holder.Object();
    if (slot.ChildCount() == 0 || !slot.Child(0).GetComponent<eh::Image>())
    {
        report.Problem("", "the slot's first child needs an Image to show the item's picture");
    }
}
