#include "platform/scene/Registry.h"

void RegisterEnemyTypes(eh::Registry& registry)
{
    static_cast<void>(registry);
}
