#include "platform/core/Registry.h"

#include "platform/core/Guard.h"
#include "platform/core/Log.h"

namespace eh
{

const char* EnumInfo::NameOf(int value) const
{
    for (auto& [valueName, stored] : values)
    {
        if (stored == value)
        {
            return valueName.c_str();
        }
    }
    return nullptr;
}

const TypeInfo* FieldInfo::RefType() const
{
    return refTypeId ? Registry::Get().Find(*refTypeId) : nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const
{
    for (const FieldInfo& field : fields)
    {
        if (field.name == fieldName)
        {
            return &field;
        }
    }
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view opName) const
{
    for (const OpInfo& op : ops)
    {
        if (op.name == opName)
        {
            return &op;
        }
    }
    return nullptr;
}

Registry& Registry::Get()
{
    static Registry registry;
    return registry;
}

const TypeInfo* Registry::Find(std::string_view name) const
{
    auto found = byName_.find(std::string(name));
    return found == byName_.end() ? nullptr : found->second;
}

const TypeInfo* Registry::Find(const std::type_info& type) const
{
    auto found = byType_.find(std::type_index(type));
    return found == byType_.end() ? nullptr : found->second;
}

namespace
{
bool ArgMatches(ArgKind kind, const OpArg& arg)
{
    switch (kind)
    {
    case ArgKind::None:
        return true;
    case ArgKind::Bool:
        return std::holds_alternative<bool>(arg);
    case ArgKind::Int:
        return std::holds_alternative<int>(arg);
    case ArgKind::Float:
        return std::holds_alternative<float>(arg);
    case ArgKind::String:
        return std::holds_alternative<std::string>(arg);
    case ArgKind::Object:
        return std::holds_alternative<SceneObject*>(arg);
    }
    return false;
}

/// Converts numeric arguments between kinds, as scene data writes 2 for 2.0.
OpArg Coerce(ArgKind kind, const OpArg& arg)
{
    if (kind == ArgKind::Float && std::holds_alternative<int>(arg))
        return static_cast<float>(std::get<int>(arg));
    if (kind == ArgKind::Int && std::holds_alternative<float>(arg))
        return static_cast<int>(std::get<float>(arg));
    if (kind == ArgKind::Object && std::holds_alternative<std::monostate>(arg))
        return static_cast<SceneObject*>(nullptr);
    return arg;
}
} // namespace

bool Registry::Call(Component& component, std::string_view op, const OpArg& arg)
{
    const TypeInfo* type = component.Type();
    const OpInfo* info = type ? type->FindOp(op) : nullptr;
    if (!info)
    {
        Log::Error("No operation '" + std::string(op) + "' on " +
                   (type ? type->name : std::string("an unregistered component")) + " of " +
                   component.Object().Path());
        return false;
    }
    const OpArg coerced = Coerce(info->arg, arg);
    if (!ArgMatches(info->arg, coerced))
    {
        Log::Error("Wrong argument for " + type->name + "." + info->name + " on " +
                   component.Object().Path());
        return false;
    }
    return Guarded(info->name, &component, [&] { info->call(component, coerced); });
}

const TypeInfo* RegisteredTypeOf(const std::type_info& type)
{
    return Registry::Get().Find(type);
}

} // namespace eh
