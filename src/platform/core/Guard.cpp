/*
 * Turns an exception caught by `Guarded` into one line of the error log.
 */
#include "platform/core/Guard.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"

#include <string>

namespace eh
{

void ReportFailure(const std::exception& failure, std::string_view what, const Component* where)
{
    std::string line = failure.what();
    line += " (in ";
    if (where)
    {
        // A component of an unregistered type has no name to print. A failed `OnEnable` there
        // reads "component.OnEnable on " followed by the object's path.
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

} // namespace eh
