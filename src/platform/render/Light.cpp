/*
 * Lists the light's type, colour, intensity and range for its type builder.
 */
#include "platform/render/Light.h"

namespace eh
{

void Light::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(type).EH_FIELD(color).EH_FIELD(intensity).EH_FIELD(range);
}

} // namespace eh
