#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

/// Toggles between two alternative views from a button.
class ViewController : public eh::Component
{
public:
    eh::Ref<eh::SceneObject> topDownView;
    eh::Ref<eh::SceneObject> followView;

    void switchCamera();

    using Self = ViewController;
    static void Describe(eh::TypeBuilder<Self>& t);
};
