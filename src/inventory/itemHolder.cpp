#include "inventory/itemHolder.h"

#include "inventory/InventoryManager.h"

void itemHolder::Wake()
{
    ItemImg = Object().Child(0).GetComponent<eh::Image>();
}

void itemHolder::Useitem()
{
    InventoryManager::_instance->UseItem(ItemObj, Id);
}

void itemHolder::CheckPicture(const itemHolder& holder, eh::CheckReport& report)
{
    const eh::SceneObject& slot = holder.Object();
    if (slot.ChildCount() == 0 || !slot.Child(0).GetComponent<eh::Image>())
    {
        report.Problem("", "the slot's first child needs an Image to show the item's picture");
    }
}
