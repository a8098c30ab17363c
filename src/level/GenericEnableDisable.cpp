/*
 * Exposes the four public fields to the type registry; `isTutorialPlayed` stays out.
 */
#include "level/GenericEnableDisable.h"

void GenericEnableDisable::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(typejoystick).EH_FIELD(MoveTut).EH_FIELD(CameraTut).EH_FIELD(CameraJoystick);
}
