#include "platform/scene/Registry.h"

void RegisterInventoryTypes(eh::Registry& registry)
{
    static_cast<void>(registry);
}
