#include "platform/ui/Text.h"

namespace eh
{

void Text::Describe(TypeBuilder<Self>& t)
{
    t.FIELD(text).FIELD(fontSize).FIELD(color).FIELD(alignment);
}

} // namespace eh
