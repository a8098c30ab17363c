#include "level/buttonShine.h"

void buttonShine::animateShine() {}

void buttonShine::Describe(eh::TypeBuilder<Self>& t)
{
    t.FIELD(Shine).FIELD(Speed).FIELD(offset).FIELD(minDelay).FIELD(maxDelay);
    t.OP(animateShine);
}
