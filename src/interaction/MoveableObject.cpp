/*
 * Exposes the choice texts, flag number and gameplay switch to the type builder.
 */
#include "interaction/MoveableObject.h"

void MoveableObject::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(myGameplay)
        .EH_FIELD(objectNumber)
        .EH_FIELD(optionText)
        .EH_FIELD(firstBtnText)
        .EH_FIELD(secondBtnText);
}
