#include "platform/scene/Registry.h"

void RegisterInteractionTypes(eh::Registry& registry)
{
    static_cast<void>(registry);
}
