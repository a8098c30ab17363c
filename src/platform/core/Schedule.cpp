/*
 * Holds one flag that starts set, so the first take already reports a change.
 */
#include "platform/core/Schedule.h"

namespace eh
{
namespace
{
bool scheduleDirty = true;
}

void MarkScheduleDirty()
{
    scheduleDirty = true;
}

bool TakeScheduleDirty()
{
    const bool dirty = scheduleDirty;
    scheduleDirty = false;
    return dirty;
}

} // namespace eh
