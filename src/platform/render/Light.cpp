#include "platform/render/Light.h"

namespace eh
{

void Light::Describe(TypeBuilder<Self>& t)
{
    t.FIELD(type).FIELD(color).FIELD(intensity).FIELD(range);
}

} // namespace eh
