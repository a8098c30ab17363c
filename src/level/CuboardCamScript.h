#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Transform.h"

/// On the cupboard close-up camera template: glides out to the end point (or back to the player
/// while `canMove` is false), always looking at the cupboard.
class CuboardCamScript : public eh::Component
{
public:
    float MovSpeed = 0.0f;
    bool canMove = true;
    eh::Ref<eh::Transform> EndPointObj;
    eh::Ref<eh::Transform> OriginalPos;

    void OnEnable() override;
    void Update() override;

    using Self = CuboardCamScript;
    static void Describe(eh::TypeBuilder<Self>& t);
};
