#include "platform/scene/Registry.h"

void RegisterLevelTypes(eh::Registry& registry)
{
    static_cast<void>(registry);
}
