#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

/// A marker component without behaviour.
class SingleItem : public eh::Component
{
public:
    using Self = SingleItem;
    static void Describe(eh::TypeBuilder<Self>& t) {}
};
