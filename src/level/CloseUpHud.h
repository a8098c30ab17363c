#pragma once

#include "platform/core/Component.h"
#include "platform/core/List.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

/// On the level's canvas: while a close-up camera (any camera drawing above the main one: the
/// cupboard camera, the drawer, the vent, the television) has the screen, the gameplay HUD in
/// `Hud` is hidden; when the main camera has it back, what this hid shows again. What was hidden
/// already (the shelf climb hides the controls) stays as it was.
class CloseUpHud : public eh::Component
{
public:
    eh::List<eh::Ref<eh::SceneObject>> Hud;

    void Update() override;

    using Self = CloseUpHud;
    static void Describe(eh::TypeBuilder<Self>& t);

private:
    std::vector<eh::Ref<eh::SceneObject>> hidden_;
};
