#pragma once

#include "platform/core/Component.h"
#include "platform/core/Errors.h"
#include "platform/core/List.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/EnumNames.h"
#include "platform/sequence/Sequence.h"

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace eh
{

struct TypeInfo;

/// Bad scene data: thrown by field readers, caught by the loader, which adds the place.
class SceneDataError : public GameError
{
public:
    using GameError::GameError;
};

enum class FieldKind
{
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    Enum,
    ObjectRef,
    TransformRef,
    ComponentRef,
    List,
    Struct
};

/// Names and stored integers of an enumeration, for scene files.
struct EnumInfo
{
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const char* NameOf(int value) const;
};

/// The name and value pairs of an EH_ENUM list.
inline std::vector<std::pair<std::string, int>> EnumValues(std::span<const EnumEntry> entries)
{
    std::vector<std::pair<std::string, int>> values;
    for (const EnumEntry& entry : entries)
    {
        values.emplace_back(std::string(entry.name), entry.value);
    }
    return values;
}

/// Specialised for every enumeration a registered field uses (see EH_ENUM).
template <class E> const EnumInfo& EnumOf();
/// True for the enumerations EH_ENUM names, so code can ask whether `EnumOf<E>` exists.
template <class E> inline constexpr bool kEnumHasNames = false;

/// One value of scene data being read into a field. Implemented by the scene loader; throws
/// `SceneDataError` when the value has the wrong type or names nothing.
class FieldReader
{
public:
    virtual ~FieldReader() = default;
    virtual bool IsNull() const = 0;
    virtual bool ReadBool() = 0;
    virtual int ReadInt() = 0;
    virtual float ReadFloat() = 0;
    virtual std::string ReadString() = 0;
    /// Reads an array of exactly `count` numbers (vectors, colours, rotations as x, y, z, w).
    virtual void ReadFloats(float* out, int count) = 0;
    /// An enumeration by name or by stored integer.
    virtual int ReadEnum(const EnumInfo& info) = 0;
    /// An object path; for `TransformRef` that object's transform; for `ComponentRef` the first
    /// component on that object that `accepts`. Null reads as nullptr.
    virtual RefTarget* ReadReference(FieldKind kind, bool (*accepts)(const Component*)) = 0;
    virtual size_t ArraySize() = 0;
    virtual std::unique_ptr<FieldReader> Element(size_t index) = 0;
    /// A member of an object value, or nullptr when the member is absent.
    virtual std::unique_ptr<FieldReader> Member(std::string_view name) = 0;
};

/// Writes field values out, for saving scenes.
class FieldWriter
{
public:
    virtual ~FieldWriter() = default;
    virtual void WriteBool(bool value) = 0;
    virtual void WriteInt(int value) = 0;
    virtual void WriteFloat(float value) = 0;
    virtual void WriteString(const std::string& value) = 0;
    virtual void WriteFloats(const float* values, int count) = 0;
    virtual void WriteEnum(const EnumInfo& info, int value) = 0;
    virtual void WriteReference(const RefTarget* target) = 0;
    virtual std::unique_ptr<FieldWriter> BeginArray(size_t size) = 0;
    virtual std::unique_ptr<FieldWriter> Element(size_t index) = 0;
    virtual std::unique_ptr<FieldWriter> BeginStruct() = 0;
    virtual std::unique_ptr<FieldWriter> Member(std::string_view name) = 0;
};

/// Maps objects of a copied template to their copies, so references inside the copy point into it.
struct RefRemap
{
    std::unordered_map<const RefTarget*, RefTarget*> map;
    RefTarget* operator()(RefTarget* target) const
    {
        auto found = map.find(target);
        return found == map.end() ? target : found->second;
    }
};

/// A registered field: read from scene data, written back, copied with a template.
struct FieldInfo
{
    std::string name;
    FieldKind kind = FieldKind::Int;
    FieldKind elementKind = FieldKind::Int; ///< for lists
    const EnumInfo* enumInfo = nullptr;
    const std::type_info* refTypeId = nullptr; ///< component type of a ComponentRef (or list of)
    const TypeInfo* structType = nullptr;      ///< member layout of a Struct (or list of)
    bool required = false;                     ///< the checker reports it when empty
    bool optional = false;                     ///< declared as allowed to stay empty
    int minCount = 0;                          ///< the checker reports a shorter list
    std::function<void(void* self, FieldReader&)> read;
    std::function<void(const void* self, FieldWriter&)> write;
    std::function<void(void* self, const void* from, const RefRemap&)> copy;
    /// For references and lists of references: whether the value is set / how many entries.
    std::function<bool(const void* self)> isSet;
    std::function<int(const void* self)> count;
    /// For references and lists of references: whether `handle` is this field (or one of its
    /// entries) on `self`, so a failure can name the field whose handle it dereferenced.
    std::function<bool(const void* self, const void* handle)> holds;

    /// For component references: whether a component has the referenced (possibly abstract) type.
    bool (*accepts)(const Component*) = nullptr;

    /// The registered component type a reference field points at, or nullptr.
    const TypeInfo* RefType() const;
};

/// The kind of argument an operation takes or a listener gives. The numbers are the ones scene
/// files store for a button listener's `argumentKind`, so they stay as they are.
enum class ArgKind
{
    None = 0,
    Int = 1,
    Float = 2,
    String = 3,
    Object = 4,
    Bool = 5
};

/// An argument of an operation called by name (button, animation event, delayed call, script).
using OpArg = std::variant<std::monostate, bool, int, float, std::string, SceneObject*>;

struct OpInfo
{
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

/// Extra validation a type offers the scene checker, beyond required fields and list sizes.
class CheckReport
{
public:
    virtual ~CheckReport() = default;
    /// Reports a problem with `field` ("" for the component as a whole).
    virtual void Problem(std::string_view field, std::string_view message) = 0;
};

struct TypeInfo
{
    std::string name;
    bool isComponent = false;
    uint32_t hooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::function<std::unique_ptr<Component>()> create;
    std::function<void*(Component&)> self;
    std::function<void(const Component&, CheckReport&)> check;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const OpInfo* FindOp(std::string_view opName) const;
};

template <class T> class TypeBuilder;

namespace detail
{
template <class T> struct IsList : std::false_type
{
};
template <class T> struct IsList<List<T>> : std::true_type
{
    using Element = T;
};
template <class T> struct IsList<std::vector<T>> : std::true_type
{
    using Element = T;
};
template <class T> struct IsRef : std::false_type
{
};
template <class T> struct IsRef<Ref<T>> : std::true_type
{
    using Target = T;
};
template <class T>
concept Describable = requires(TypeBuilder<T>& builder)
{
    T::Describe(builder);
};

template <class T> const TypeInfo& StructType();

/// How one member type is read, written and copied.
template <class M> struct FieldTraits
{
    static constexpr FieldKind Kind()
    {
        if constexpr (std::is_same_v<M, bool>)
            return FieldKind::Bool;
        else if constexpr (std::is_enum_v<M>)
            return FieldKind::Enum;
        else if constexpr (std::is_integral_v<M>)
            return FieldKind::Int;
        else if constexpr (std::is_floating_point_v<M>)
            return FieldKind::Float;
        else if constexpr (std::is_same_v<M, std::string>)
            return FieldKind::String;
        else if constexpr (std::is_same_v<M, glm::vec2>)
            return FieldKind::Vec2;
        else if constexpr (std::is_same_v<M, glm::vec3>)
            return FieldKind::Vec3;
        else if constexpr (std::is_same_v<M, glm::vec4>)
            return FieldKind::Vec4;
        else if constexpr (std::is_same_v<M, glm::quat>)
            return FieldKind::Quat;
        else if constexpr (IsRef<M>::value)
        {
            using Target = typename IsRef<M>::Target;
            if constexpr (std::is_same_v<Target, SceneObject>)
                return FieldKind::ObjectRef;
            else if constexpr (std::is_same_v<Target, Transform>)
                return FieldKind::TransformRef;
            else
            {
                static_assert(std::is_base_of_v<Component, Target>, "Ref fields point at objects, "
                                                                    "transforms or components");
                return FieldKind::ComponentRef;
            }
        }
        else if constexpr (IsList<M>::value)
            return FieldKind::List;
        else
        {
            static_assert(Describable<M>, "a field type must be a value, a Ref, a List or a struct "
                                          "with a static Describe(TypeBuilder<T>&)");
            return FieldKind::Struct;
        }
    }

    static void Read(M& value, FieldReader& reader);
    static void Write(const M& value, FieldWriter& writer);
    static void Copy(M& value, const M& from, const RefRemap& remap);
};

template <class M> const std::type_info* RefTypeIdOf();
template <class M> const TypeInfo* StructTypeOf();
template <class M> const TypeInfo* RefTypeOf();
template <class M> constexpr bool (*AcceptsOf())(const Component*)
{
    if constexpr (IsRef<M>::value)
    {
        using Target = typename IsRef<M>::Target;
        if constexpr (std::is_base_of_v<Component, Target>)
            return [](const Component* c) { return dynamic_cast<const Target*>(c) != nullptr; };
    }
    return nullptr;
}
} // namespace detail

/// The table of registered types. Types are added in one explicit list, so the order is fixed.
class Registry
{
public:
    static Registry& Get();

    template <class T> TypeInfo& Add(std::string name);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(const std::type_info& type) const;
    template <class T> const TypeInfo* Of() const { return Find(typeid(T)); }
    const std::vector<std::unique_ptr<TypeInfo>>& Types() const { return types_; }

    /// Calls operation `op` of `component` by name, inside the guard. Returns false and logs an
    /// error when the operation is unknown, its argument is of the wrong kind, or it failed.
    static bool Call(Component& component, std::string_view op, const OpArg& arg = {});

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

/// Fills a TypeInfo from a class's `static void Describe(TypeBuilder<Self>&)`.
template <class T> class TypeBuilder
{
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// Registers a field; the returned entry can be marked required or given a minimum count.
    template <class C, class M>
    requires std::is_base_of_v<C, T> TypeBuilder& Field(const char* name, M C::*member)
    {
        FieldInfo field;
        field.name = name;
        field.kind = detail::FieldTraits<M>::Kind();
        if constexpr (std::is_enum_v<M>)
            field.enumInfo = &EnumOf<M>();
        if constexpr (detail::IsList<M>::value)
        {
            using E = typename detail::IsList<M>::Element;
            field.elementKind = detail::FieldTraits<E>::Kind();
            if constexpr (std::is_enum_v<E>)
                field.enumInfo = &EnumOf<E>();
            field.refTypeId = detail::RefTypeIdOf<E>();
            field.structType = detail::StructTypeOf<E>();
            field.accepts = detail::AcceptsOf<E>();
            field.count = [member](const void* self)
            { return static_cast<int>(std::size(static_cast<const T*>(self)->*member)); };
        }
        else
        {
            field.refTypeId = detail::RefTypeIdOf<M>();
            field.structType = detail::StructTypeOf<M>();
            field.accepts = detail::AcceptsOf<M>();
        }
        if constexpr (detail::IsRef<M>::value)
        {
            field.isSet = [member](const void* self)
            { return static_cast<bool>(static_cast<const T*>(self)->*member); };
            field.holds = [member](const void* self, const void* handle)
            { return &(static_cast<const T*>(self)->*member) == handle; };
        }
        if constexpr (detail::IsList<M>::value)
        {
            if constexpr (detail::IsRef<typename detail::IsList<M>::Element>::value)
                field.holds = [member](const void* self, const void* handle)
                {
                    for (const auto& entry : static_cast<const T*>(self)->*member)
                        if (&entry == handle)
                            return true;
                    return false;
                };
        }
        field.read = [member](void* self, FieldReader& reader)
        { detail::FieldTraits<M>::Read(static_cast<T*>(self)->*member, reader); };
        field.write = [member](const void* self, FieldWriter& writer)
        { detail::FieldTraits<M>::Write(static_cast<const T*>(self)->*member, writer); };
        field.copy = [member](void* self, const void* from, const RefRemap& remap)
        {
            detail::FieldTraits<M>::Copy(static_cast<T*>(self)->*member,
                                         static_cast<const T*>(from)->*member, remap);
        };
        info_.fields.push_back(std::move(field));
        return *this;
    }

    /// Marks the last field as needing a value (references) or at least `count` entries (lists).
    TypeBuilder& Required()
    {
        info_.fields.back().required = true;
        return *this;
    }
    /// Marks the last field as a reference the code checks before it uses it, so that a scene
    /// may leave it empty. Every reference field is declared one way or the other.
    TypeBuilder& Optional()
    {
        info_.fields.back().optional = true;
        return *this;
    }
    TypeBuilder& MinCount(int count)
    {
        info_.fields.back().minCount = count;
        return *this;
    }

    /// Registers a member operation with no argument or one bool, int, float, text or scene
    /// object argument. Operations returning a `Sequence` start it on the component.
    template <class C, class R, class... A>
    requires std::is_base_of_v<C, T> TypeBuilder& Op(const char* name, R (C::*method)(A...))
    {
        static_assert(sizeof...(A) <= 1, "operations called by name take at most one argument");
        OpInfo op;
        op.name = name;
        if constexpr (sizeof...(A) == 1)
        {
            using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
            op.arg = ArgKindOf<Arg>();
            op.call = [method](Component& component, const OpArg& arg)
            {
                T& self = static_cast<T&>(component);
                Finish<R>(self, [&] { return (self.*method)(ArgAs<Arg>(arg)); });
            };
        }
        else
        {
            op.call = [method](Component& component, const OpArg&)
            {
                T& self = static_cast<T&>(component);
                Finish<R>(self, [&] { return (self.*method)(); });
            };
        }
        info_.ops.push_back(std::move(op));
        return *this;
    }

    /// Registers an operation written as a callable on the component, for several-argument
    /// members that scenes call with fixed extra arguments.
    template <class Arg = void, class F> TypeBuilder& OpCall(const char* name, F call)
    {
        OpInfo op;
        op.name = name;
        if constexpr (std::is_void_v<Arg>)
        {
            op.call = [call](Component& component, const OpArg&)
            { call(static_cast<T&>(component)); };
        }
        else
        {
            op.arg = ArgKindOf<Arg>();
            op.call = [call](Component& component, const OpArg& arg)
            { call(static_cast<T&>(component), ArgAs<Arg>(arg)); };
        }
        info_.ops.push_back(std::move(op));
        return *this;
    }

    /// Adds a validation the scene checker runs on every component of this type.
    TypeBuilder& Check(std::function<void(const T&, CheckReport&)> check)
    {
        info_.check = [check](const Component& component, CheckReport& report)
        { check(static_cast<const T&>(component), report); };
        return *this;
    }

    TypeInfo& Info() { return info_; }

private:
    template <class Arg> static constexpr ArgKind ArgKindOf()
    {
        if constexpr (std::is_same_v<Arg, bool>)
            return ArgKind::Bool;
        else if constexpr (std::is_same_v<Arg, int>)
            return ArgKind::Int;
        else if constexpr (std::is_same_v<Arg, float>)
            return ArgKind::Float;
        else if constexpr (std::is_same_v<Arg, std::string>)
            return ArgKind::String;
        else
        {
            static_assert(
                std::is_same_v<Arg, SceneObject*> || std::is_same_v<Arg, Ref<SceneObject>>,
                "operation arguments are bool, int, float, std::string or a scene object");
            return ArgKind::Object;
        }
    }
    template <class Arg> static Arg ArgAs(const OpArg& arg)
    {
        if constexpr (std::is_same_v<Arg, Ref<SceneObject>>)
            return Ref<SceneObject>(std::get<SceneObject*>(arg));
        else
            return std::get<Arg>(arg);
    }
    /// Runs the call; a returned `Sequence` is started on the component, other results dropped.
    template <class R, class Call> static void Finish(T& self, Call&& call)
    {
        if constexpr (std::is_void_v<R>)
            call();
        else if constexpr (std::is_same_v<R, Sequence>)
            self.StartSequence(call());
        else
            static_cast<void>(call());
    }

    TypeInfo& info_;
};

#define EH_FIELD(member) Field(#member, &Self::member)
#define EH_OP(member) Op(#member, &Self::member)

/// Declares the scene-file names of an enumeration's values: EH_ENUM(MoveObjects, {"Door", 0}...).
/// The list must name every value once, in order, by its enumerator's own name; the build checks
/// it. The enumeration needs a fixed underlying type (`enum class`, or `enum X : int`).
#define EH_ENUM(Type, ...)                                                                         \
    template <> inline const ::eh::EnumInfo& ::eh::EnumOf<Type>()                                  \
    {                                                                                              \
        static constexpr ::eh::EnumEntry kEntries[] = {__VA_ARGS__};                               \
        static_assert(::eh::NamesEveryValueInOrder<Type>(kEntries),                                \
                      "EH_ENUM(" #Type ") must name every value once, in order, by its own name"); \
        static const ::eh::EnumInfo info{#Type, ::eh::EnumValues(kEntries)};                       \
        return info;                                                                               \
    }                                                                                              \
    template <> inline constexpr bool ::eh::kEnumHasNames<Type> = true;

} // namespace eh

EH_ENUM(eh::ArgKind, {"None", 0}, {"Int", 1}, {"Float", 2}, {"String", 3}, {"Object", 4},
        {"Bool", 5})

#include "platform/scene/RegistryImpl.h"
