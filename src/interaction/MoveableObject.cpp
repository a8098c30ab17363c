#include "interaction/MoveableObject.h"

void MoveableObject::Describe(eh::TypeBuilder<Self>& t)
{
    t.FIELD(myGameplay)
        .FIELD(objectNumber)
        .FIELD(optionText)
        .FIELD(firstBtnText)
        .FIELD(secondBtnText);
}
