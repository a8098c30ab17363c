#include "player/FirstPersonController.h"
#include "player/InputController.h"
#include "player/newFpsController.h"

#include "platform/core/Registry.h"

void RegisterPlayerTypes(eh::Registry& registry)
{
    registry.Add<FirstPersonController>("FirstPersonController");
    registry.Add<InputController>("InputController");
    registry.Add<newFpsController>("newFpsController");
}
