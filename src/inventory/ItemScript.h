#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Widgets.h"

#include <string>

/// The description of one kind of item: its name and the picture its slot shows. An asset: it
/// sits on an object among the scene's templates (or anywhere in the scene), and every item object
/// of that kind refers to the same one, so they share name and picture.
class ItemScript : public eh::Component
{
public:
    std::string ItemName;
    eh::Sprite ItemSprite;

    /// Overridable hook of an item kind; nothing calls it.
    virtual void AddToInventory();

    using Self = ItemScript;
    static void Describe(eh::TypeBuilder<Self>& t)
    {
        t.EH_FIELD(ItemName).EH_FIELD(ItemSprite);
        t.EH_OP(AddToInventory);
    }
};
