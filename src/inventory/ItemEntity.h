#pragma once

#include "inventory/ItemScript.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

/// Marks a scene object as an item that can go into the inventory bar.
class ItemEntity : public eh::Component
{
public:
    eh::Ref<ItemScript> item;

    /// Puts this item's scene object into the inventory bar.
    void InventoryAdd();

    using Self = ItemEntity;
    static void Describe(eh::TypeBuilder<Self>& t)
    {
        t.EH_FIELD(item).Required();
        t.EH_OP(InventoryAdd);
    }
};
