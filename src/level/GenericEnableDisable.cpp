#include "level/GenericEnableDisable.h"

void GenericEnableDisable::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(typejoystick)
        .EH_FIELD(MoveTut)
        .Required()
        .EH_FIELD(CameraTut)
        .Required()
        .EH_FIELD(CameraJoystick)
        .Required();
}
