#include "platform/ui/Image.h"

namespace eh
{

void Image::Describe(TypeBuilder<Self>& t)
{
    t.FIELD(sprite).FIELD(color).FIELD(raycastTarget);
}

} // namespace eh
