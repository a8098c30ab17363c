#pragma once

#include "platform/scene/Registry.h"
#include "support/CaseNames.h"

#include <stdexcept>
#include <string>
#include <variant>

namespace eh::test
{

/// Feeds one number or reference into a field the way scene data does, so tests can set the
/// scene-only (private) fields of a component.
class SceneValue : public FieldReader
{
public:
    explicit SceneValue(float number) : value_(number) {}
    explicit SceneValue(RefTarget* target) : value_(target) {}

    bool IsNull() const override { return false; }
    float ReadFloat() override { return std::get<float>(value_); }
    RefTarget* ReadReference(FieldKind, bool (*)(const Component*)) override
    {
        return std::get<RefTarget*>(value_);
    }
    bool ReadBool() override { throw Unsupported(); }
    int ReadInt() override { throw Unsupported(); }
    std::string ReadString() override { throw Unsupported(); }
    void ReadFloats(float*, int) override { throw Unsupported(); }
    int ReadEnum(const EnumInfo&) override { throw Unsupported(); }
    size_t ArraySize() override { throw Unsupported(); }
    std::unique_ptr<FieldReader> Element(size_t) override { throw Unsupported(); }
    std::unique_ptr<FieldReader> Member(std::string_view) override { throw Unsupported(); }

private:
    static std::logic_error Unsupported()
    {
        return std::logic_error("SceneValue: not a number or reference");
    }
    std::variant<float, RefTarget*> value_;
};

/// Sets field `name` of `component` from scene data, through the type's own description.
template <class T, class V> void SetSceneField(T& component, const std::string& name, V value)
{
    TypeInfo info;
    TypeBuilder<T> builder(info);
    T::Describe(builder);
    const FieldInfo* field = info.FindField(name);
    if (!field)
    {
        throw std::logic_error("no field " + name);
    }
    SceneValue reader(value);
    field->read(&component, reader);
}

} // namespace eh::test
