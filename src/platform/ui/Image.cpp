/*
 * Registers the image's sprite, colour and raycast flag as described fields.
 */
#include "platform/ui/Image.h"

namespace eh
{

void Image::Describe(TypeBuilder<Self>& t)
{
    t.EH_FIELD(sprite).EH_FIELD(color).EH_FIELD(raycastTarget);
}

} // namespace eh
