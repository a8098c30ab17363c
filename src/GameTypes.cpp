#include "GameTypes.h"

#include "platform/core/Registry.h"
#include "platform/scene/EngineTypes.h"

void RegisterServicesTypes(eh::Registry& registry);
void RegisterLevelTypes(eh::Registry& registry);
void RegisterInventoryTypes(eh::Registry& registry);
void RegisterPlayerTypes(eh::Registry& registry);
void RegisterEnemyTypes(eh::Registry& registry);
void RegisterInteractionTypes(eh::Registry& registry);

void RegisterAllTypes()
{
    // The flag is set before the work starts and has no lock.
    static bool registered = false;
    if (registered)
    {
        return;
    }
    registered = true;
    eh::Registry& registry = eh::Registry::Get();
    eh::RegisterEngineTypes(registry);
    RegisterServicesTypes(registry);
    RegisterLevelTypes(registry);
    RegisterInventoryTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterEnemyTypes(registry);
    RegisterInteractionTypes(registry);
}
