#include "platform/scene/Registry.h"

void RegisterPlayerTypes(eh::Registry& registry)
{
    static_cast<void>(registry);
}
