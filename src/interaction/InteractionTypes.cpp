#include "interaction/MoveObjectController.h"
#include "interaction/MoveableObject.h"
#include "platform/core/Registry.h"

void RegisterInteractionTypes(eh::Registry& registry)
{
    registry.Add<MoveableObject>("MoveableObject");
    registry.Add<MoveObjectController>("MoveObjectController");
}
