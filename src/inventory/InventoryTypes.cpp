#include "inventory/InventoryManager.h"
#include "inventory/ItemEntity.h"
#include "inventory/ItemScript.h"
#include "inventory/SingleItem.h"
#include "inventory/itemHolder.h"
#include "platform/core/Registry.h"

void RegisterInventoryTypes(eh::Registry& registry)
{
    registry.Add<InventoryManager>("InventoryManager");
    registry.Add<itemHolder>("itemHolder");
    registry.Add<ItemEntity>("ItemEntity");
    registry.Add<ItemScript>("ItemScript");
    registry.Add<SingleItem>("SingleItem");
}
