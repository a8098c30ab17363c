#include "platform/scene/Registry.h"

void RegisterServicesTypes(eh::Registry& registry)
{
    static_cast<void>(registry);
}
