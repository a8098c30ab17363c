#include "platform/core/Schedule.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"

#include <string>

namespace eh
{
namespace
{
bool scheduleDirty = true;
}

void ReportFailure(const std::exception& failure, std::string_view what, const Component* where)
{
    std::string line = failure.what();
    line += " (in ";
    if (where)
    {
        line += where->Type() ? where->Type()->name : std::string("component");
        line += ".";
    }
    line += what;
    if (where)
    {
        line += " on " + where->Object().Path();
    }
    line += ")";
    Log::Error(line);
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
