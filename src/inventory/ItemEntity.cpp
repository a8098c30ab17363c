/*
 * Passes this component's own scene object to the current inventory's AddItem.
 */
#include "inventory/ItemEntity.h"

#include "inventory/InventoryManager.h"
#include "platform/core/Log.h"

void ItemEntity::InventoryAdd()
{
    eh::Log::Info("Added");
    InventoryManager::_instance->AddItem(&Object());
}
