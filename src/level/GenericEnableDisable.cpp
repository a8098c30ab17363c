#include "level/GenericEnableDisable.h"

void GenericEnableDisable::Describe(eh::TypeBuilder<Self>& t)
{
    t.FIELD(typejoystick).FIELD(MoveTut).FIELD(CameraTut).FIELD(CameraJoystick);
}
