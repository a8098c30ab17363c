#pragma once

#include "platform/core/Component.h"
#include "platform/core/List.h"
#include "platform/core/Ref.h"
#include "platform/scene/Registry.h"

/// Scene data of the safe: the objects of its digits.
class SafeScript : public eh::Component
{
public:
    eh::List<eh::Ref<eh::SceneObject>> SafeDigits;

    using Self = SafeScript;
    static void Describe(eh::TypeBuilder<Self>& t) { t.EH_FIELD(SafeDigits).Required(); }
};
