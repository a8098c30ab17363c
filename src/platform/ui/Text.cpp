/*
 * Registers the label's text, font size, colour and alignment as described fields.
 */
#include "platform/ui/Text.h"

namespace eh
{

void Text::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(text).EH_FIELD(fontSize).EH_FIELD(color).EH_FIELD(alignment);
}

} // namespace eh
