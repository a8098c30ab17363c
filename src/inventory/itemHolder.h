#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Widgets.h"

#include <string>

/// One slot of the inventory bar. The inventory fills, numbers and empties it.
class itemHolder : public eh::Component
{
public:
    std::string _Name;
    int Id = 0;
    bool isEmpty = true;
    /// The first child's image, showing the item's picture; found on wake.
    eh::Ref<eh::Image> ItemImg;
    eh::Ref<eh::SceneObject> ItemObj;

    void Wake() override;
    /// Marks the slot whose item the player last took in hand, while it holds one.
    void Update() override;

    /// The slot's button: uses this slot's item.
    void Useitem();

    using Self = itemHolder;
    static void Describe(eh::TypeBuilder<Self>& t)
    {
        t.EH_FIELD(_Name)
            .EH_FIELD(Id)
            .EH_FIELD(isEmpty)
            .EH_FIELD(ItemImg)
            .Optional()
            .EH_FIELD(ItemObj)
            .Optional();
        t.EH_OP(Useitem);
        t.Check(CheckPicture);
    }

private:
    /// The slot last tapped; its frame is drawn as selected.
    static eh::Ref<itemHolder> selected_;
    /// The slot shows its item through an image on its first child.
    static void CheckPicture(const itemHolder& holder, eh::CheckReport& report);
};
