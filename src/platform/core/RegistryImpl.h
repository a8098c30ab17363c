#pragma once

// Template definitions for Registry.h; included at its end only.

namespace eh
{
namespace detail
{

template <class T> const TypeInfo& StructType()
{
    static const TypeInfo info = []
    {
        TypeInfo built;
        built.name = std::string(TypeName<T>());
        TypeBuilder<T> builder(built);
        T::Describe(builder);
        return built;
    }();
    return info;
}

template <class M> const std::type_info* RefTypeIdOf()
{
    if constexpr (IsRef<M>::value)
    {
        using Target = typename IsRef<M>::Target;
        if constexpr (std::is_base_of_v<Component, Target>)
            return &typeid(Target);
    }
    return nullptr;
}

template <class M> const TypeInfo* StructTypeOf()
{
    if constexpr (!IsList<M>::value && !IsRef<M>::value &&
                  FieldTraits<M>::Kind() == FieldKind::Struct)
        return &StructType<M>();
    else
        return nullptr;
}

template <class M> const TypeInfo* RefTypeOf()
{
    const std::type_info* id = RefTypeIdOf<M>();
    return id ? Registry::Get().Find(*id) : nullptr;
}

template <class M> void FieldTraits<M>::Read(M& value, FieldReader& reader)
{
    constexpr FieldKind kind = Kind();
    if constexpr (kind == FieldKind::Bool)
        value = reader.ReadBool();
    else if constexpr (kind == FieldKind::Enum)
        value = static_cast<M>(reader.ReadEnum(EnumOf<M>()));
    else if constexpr (kind == FieldKind::Int)
        value = static_cast<M>(reader.ReadInt());
    else if constexpr (kind == FieldKind::Float)
        value = static_cast<M>(reader.ReadFloat());
    else if constexpr (kind == FieldKind::String)
        value = reader.ReadString();
    else if constexpr (kind == FieldKind::Vec2 || kind == FieldKind::Vec3 ||
                       kind == FieldKind::Vec4)
        reader.ReadFloats(&value[0], M::length());
    else if constexpr (kind == FieldKind::Quat)
    {
        float xyzw[4];
        reader.ReadFloats(xyzw, 4);
        value = glm::normalize(glm::quat(xyzw[3], xyzw[0], xyzw[1], xyzw[2]));
    }
    else if constexpr (IsRef<M>::value)
    {
        using Target = typename IsRef<M>::Target;
        RefTarget* target = reader.ReadReference(kind, AcceptsOf<M>());
        value = Ref<Target>(static_cast<Target*>(target));
    }
    else if constexpr (kind == FieldKind::List)
    {
        using E = typename IsList<M>::Element;
        const size_t size = reader.ArraySize();
        std::vector<E> items(size);
        for (size_t i = 0; i < size; ++i)
        {
            auto element = reader.Element(i);
            FieldTraits<E>::Read(items[i], *element);
        }
        if constexpr (std::is_same_v<M, std::vector<E>>)
            value = std::move(items);
        else
            value = M(std::move(items));
    }
    else
    {
        for (const FieldInfo& field : StructType<M>().fields)
        {
            if (auto member = reader.Member(field.name))
            {
                field.read(&value, *member);
            }
        }
    }
}

template <class M> void FieldTraits<M>::Write(const M& value, FieldWriter& writer)
{
    constexpr FieldKind kind = Kind();
    if constexpr (kind == FieldKind::Bool)
        writer.WriteBool(value);
    else if constexpr (kind == FieldKind::Enum)
        writer.WriteEnum(EnumOf<M>(), static_cast<int>(value));
    else if constexpr (kind == FieldKind::Int)
        writer.WriteInt(static_cast<int>(value));
    else if constexpr (kind == FieldKind::Float)
        writer.WriteFloat(static_cast<float>(value));
    else if constexpr (kind == FieldKind::String)
        writer.WriteString(value);
    else if constexpr (kind == FieldKind::Vec2 || kind == FieldKind::Vec3 ||
                       kind == FieldKind::Vec4)
        writer.WriteFloats(&value[0], M::length());
    else if constexpr (kind == FieldKind::Quat)
    {
        const float xyzw[4] = {value.x, value.y, value.z, value.w};
        writer.WriteFloats(xyzw, 4);
    }
    else if constexpr (IsRef<M>::value)
        writer.WriteReference(value.Get());
    else if constexpr (kind == FieldKind::List)
    {
        using E = typename IsList<M>::Element;
        const size_t size = std::size(value);
        auto array = writer.BeginArray(size);
        size_t i = 0;
        for (const E& item : value)
        {
            auto element = array->Element(i++);
            FieldTraits<E>::Write(item, *element);
        }
    }
    else
    {
        auto object = writer.BeginStruct();
        for (const FieldInfo& field : StructType<M>().fields)
        {
            auto member = object->Member(field.name);
            field.write(&value, *member);
        }
    }
}

template <class M> void FieldTraits<M>::Copy(M& value, const M& from, const RefRemap& remap)
{
    constexpr FieldKind kind = Kind();
    if constexpr (IsRef<M>::value)
    {
        using Target = typename IsRef<M>::Target;
        value = Ref<Target>(static_cast<Target*>(remap(from.Get())));
    }
    else if constexpr (kind == FieldKind::List)
    {
        using E = typename IsList<M>::Element;
        value = from;
        auto source = std::begin(from);
        for (E& item : value)
        {
            FieldTraits<E>::Copy(item, *source++, remap);
        }
    }
    else if constexpr (kind == FieldKind::Struct)
    {
        for (const FieldInfo& field : StructType<M>().fields)
        {
            field.copy(&value, &from, remap);
        }
    }
    else
        value = from;
}

} // namespace detail

template <class T> TypeInfo& Registry::Add(std::string name)
{
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    if constexpr (std::is_base_of_v<Component, T>)
    {
        info->isComponent = true;
        info->hooks = HooksOf<T>();
        info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info->self = [](Component& component) -> void* { return &static_cast<T&>(component); };
    }
    TypeInfo& added = *info;
    // Registered before Describe so that fields referring to this very type resolve.
    byName_[added.name] = &added;
    byType_[std::type_index(typeid(T))] = &added;
    types_.push_back(std::move(info));
    if constexpr (detail::Describable<T>)
    {
        TypeBuilder<T> builder(added);
        T::Describe(builder);
    }
    return added;
}

} // namespace eh
