#include "level/buttonShine.h"

void buttonShine::animateShine() {}

void buttonShine::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(Shine).Required().EH_FIELD(Speed).EH_FIELD(offset).EH_FIELD(minDelay).EH_FIELD(
        maxDelay);
    t.EH_OP(animateShine);
}
