#include "platform/render/FrozenFrame.h"

namespace eh
{

void FrozenFrame::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(amount).EH_FIELD(darken).EH_FIELD(blur).EH_FIELD(vignette);
}

} // namespace eh
