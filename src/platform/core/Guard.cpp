#include "platform/core/Guard.h"

#include "platform/core/Component.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"

#include <string>

namespace eh
{

namespace
{

/// The field of `where` whose handle a missing reference came from, or nullptr.
const FieldInfo* FieldHolding(const Component& where, const void* handle)
{
    const TypeInfo* type = where.Type();
    if (!type || !handle || !type->self)
        return nullptr;
    const void* self = type->self(const_cast<Component&>(where));
    for (const FieldInfo& field : type->fields)
        if (field.holds && field.holds(self, handle))
            return &field;
    return nullptr;
}

/// The failure's text, naming the component's field when a missing reference came from one.
std::string FailureText(const std::exception& failure, const Component* where)
{
    const auto* missing = dynamic_cast<const MissingReference*>(&failure);
    const FieldInfo* field = missing && where ? FieldHolding(*where, missing->Handle()) : nullptr;
    if (!field)
        return failure.what();
    return MissingReference::Line(where->Type()->name + "." + field->name + " (" +
                                  missing->Target() + ")");
}

} // namespace

void ReportFailure(const std::exception& failure, std::string_view what, const Component* where)
{
    std::string line = FailureText(failure, where);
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

} // namespace eh
