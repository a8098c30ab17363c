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

/// " (in Type.what on path)", or " (in what)" without a component.
std::string StepSuffix(std::string_view what, const Component* where)
{
    std::string suffix = " (in ";
    if (where)
    {
        suffix += where->Type() ? where->Type()->name : std::string("component");
        suffix += ".";
    }
    suffix += what;
    if (where)
    {
        suffix += " on " + where->Object().Path();
    }
    suffix += ")";
    return suffix;
}

thread_local GuardedStep currentStep;

} // namespace

void ReportFailure(const std::exception& failure, std::string_view what, const Component* where)
{
    Log::Error(FailureText(failure, where) + StepSuffix(what, where));
}

std::string CurrentStepSuffix()
{
    return currentStep.what.empty() ? std::string()
                                    : StepSuffix(currentStep.what, currentStep.where);
}

namespace detail
{
CurrentStepScope::CurrentStepScope(GuardedStep step) : previous_(currentStep)
{
    currentStep = step;
}

CurrentStepScope::~CurrentStepScope()
{
    currentStep = previous_;
}
} // namespace detail

} // namespace eh
