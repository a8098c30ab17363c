#include "platform/scene/SceneJson.h"

#include <cmath>
#include <limits>

namespace eh::scene_json
{

std::string Quote(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

std::string Got(const Json& value)
{
    switch (value.type())
    {
    case Json::value_t::null:
        return "got null";
    case Json::value_t::boolean:
        return std::string("got ") + (value.get<bool>() ? "true" : "false");
    case Json::value_t::string:
        return "got the text " + Quote(value.get<std::string>());
    case Json::value_t::array:
        return "got an array of " + std::to_string(value.size());
    case Json::value_t::object:
        return "got an object";
    // Signed, unsigned and floating numbers all end here and are shown as their JSON text.
    default:
        return "got " + value.dump();
    }
}

std::optional<float> FiniteFloat(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    const auto number = static_cast<float>(value.get<double>());
    // The test comes after narrowing, since 1e39 is finite as a double but infinite as a float.
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::string OutOfRange(const Json& value)
{
    return "the number " + value.dump() + " is out of range";
}

// Meant to be called once Numbers has failed for the same arguments; it repeats those checks in
// order to name the first cause.
std::string NumbersProblem(const Json& value, size_t count)
{
    const std::string expected = "expected an array of " + std::to_string(count) + " numbers";
    if (value.is_array() && value.size() == count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            if (!value[i].is_number())
                return expected + "; entry " + std::to_string(i) + " " + Got(value[i]);
            if (!FiniteFloat(value[i]))
                return expected + "; entry " + std::to_string(i) + ": " + OutOfRange(value[i]);
        }
    }
    // Reached for a wrong type or length: with a count of 3, a two-entry array gives "expected an
    // array of 3 numbers, got an array of 2".
    return expected + ", " + Got(value);
}

std::optional<std::vector<float>> Numbers(const Json& value, size_t count)
{
    if (!value.is_array() || value.size() != count)
        return std::nullopt;
    std::vector<float> numbers;
    for (const Json& entry : value)
    {
        const auto number = FiniteFloat(entry);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

// Accepts whole numbers written as decimals too: 3.0 and 1e3 give 3 and 1000, while 2.5 and
// 3000000000 give nothing. The range is tested before the cast, which would otherwise change the
// value.
std::optional<int> WholeInt(const Json& value)
{
    if (value.is_number_integer())
    {
        const auto number = value.get<long long>();
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            return static_cast<int>(number);
    }
    else if (value.is_number_float())
    {
        const double number = value.get<double>();
        if (std::trunc(number) == number && std::abs(number) <= 2147483647.0)
            return static_cast<int>(number);
    }
    return std::nullopt;
}

std::string DescribeEnum(const EnumInfo& info)
{
    std::string names;
    for (const auto& [name, value] : info.values)
    {
        names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

std::string ParserDetail(const std::string& what)
{
    // The parser quotes all it read of the token it stopped in, which can be the whole file.
    constexpr size_t kLongest = 200;
    const size_t column = what.find("column ");
    const size_t colon = column == std::string::npos ? column : what.find(": ", column);
    std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
    if (detail.size() > kLongest)
        detail = detail.substr(0, kLongest) + "...";
    return detail;
}

namespace
{
/// A JSON value read into a registered field. `field` is the registered field the value belongs
/// to (for lists: each element too), so references know the component type they accept and
/// structs know their members.
class JsonFieldReader final : public FieldReader
{
public:
    // Value, field and scope are kept by reference and must outlive this reader and its child
    // readers; only the place is owned.
    JsonFieldReader(const Json& value, const FieldInfo& field, const RefScope& scope,
                    std::string place)
        : value_(value), field_(field), scope_(scope), place_(std::move(place))
    {
    }

    bool IsNull() const override { return value_.is_null(); }

    bool ReadBool() override
    {
        if (!value_.is_boolean())
            Fail("expected true or false, " + Got(value_));
        return value_.get<bool>();
    }

    int ReadInt() override
    {
        if (const auto number = WholeInt(value_))
            return *number;
        // Fail does not return, so no value is needed on this path.
        Fail("expected an integer, " + Got(value_));
    }

    float ReadFloat() override
    {
        if (!value_.is_number())
            Fail("expected a number, " + Got(value_));
        const auto number = FiniteFloat(value_);
        if (!number)
            Fail(OutOfRange(value_));
        return *number;
    }

    std::string ReadString() override
    {
        if (!value_.is_string())
            Fail("expected a text, " + Got(value_));
        return value_.get<std::string>();
    }

    void ReadFloats(float* out, int count) override
    {
        const auto size = static_cast<size_t>(count);
        const auto numbers = Numbers(value_, size);
        // Nothing is written to `out` unless all entries are good, so a failure leaves the
        // caller's numbers untouched.
        if (!numbers)
            Fail(NumbersProblem(value_, size));
        std::copy(numbers->begin(), numbers->end(), out);
    }

    // Takes either the value's name, matched exactly, or its stored number, and returns the stored
    // number in both cases.
    int ReadEnum(const EnumInfo& info) override
    {
        if (value_.is_string())
        {
            const auto name = value_.get<std::string>();
            for (const auto& [valueName, stored] : info.values)
            {
                if (valueName == name)
                    return stored;
            }
            Fail(Quote(name) + " is not a " + info.name + " (" + DescribeEnum(info) + ")");
        }
        // Unlike ReadInt, this wants a true integer: 1.0 falls through to the last message.
        if (value_.is_number_integer())
        {
            const auto number = value_.get<long long>();
            for (const auto& [valueName, stored] : info.values)
            {
                // Only numbers listed in `info` pass, so a field cannot receive an enum value its
                // type does not have.
                if (stored == number)
                    return stored;
            }
            Fail(std::to_string(number) + " is not a stored value of " + info.name);
        }
        Fail("expected a " + info.name + " name (" + DescribeEnum(info) + ") or its number, " +
             Got(value_));
    }

    // Resolves the path to an object, then narrows it to what `kind` asks for: the transform, the
    // object itself, or a component. Null is a valid, empty reference.
    RefTarget* ReadReference(FieldKind kind, bool (*accepts)(const Component*)) override
    {
        if (value_.is_null())
            return nullptr;
        if (!value_.is_string())
            Fail("expected an object path or null, " + Got(value_));
        const auto path = value_.get<std::string>();
        SceneObject* object = nullptr;
        try
        {
            object = &scope_.Resolve(path);
        }
        catch (const SceneDataError& error)
        {
            // Resolve does not know where the path was written, so its error is thrown again with
            // this reader's place.
            Fail(error.what());
        }
        if (kind == FieldKind::TransformRef)
            return &object->GetTransform();
        if (kind != FieldKind::ComponentRef)
            return object;
        // The first component accepted wins, in component order. PathOf in the scene writer
        // depends on this choice when it decides whether a path can stand for a component.
        for (const auto& component : object->Components())
        {
            if (!accepts || accepts(component.get()))
                return component.get();
        }
        // Used only to name the wanted type in the message; without one the text says "matching".
        const TypeInfo* type = field_.RefType();
        Fail(Quote(path) + " has no " + (type ? type->name : std::string("matching")) +
             " component");
    }

    size_t ArraySize() override
    {
        if (!value_.is_array())
            Fail("expected an array, " + Got(value_));
        return value_.size();
    }

    std::unique_ptr<FieldReader> Element(size_t index) override
    {
        // Elements keep the list's own field, which carries the reference and struct types. A
        // place "A.b" becomes "A.b[2]" for index 2.
        return std::make_unique<JsonFieldReader>(value_.at(index), field_, scope_,
                                                 place_ + "[" + std::to_string(index) + "]");
    }

    // Returns null when the JSON leaves the member out or the struct type has no such field, which
    // lets the caller tell an absent member from a bad one.
    std::unique_ptr<FieldReader> Member(std::string_view name) override
    {
        if (!value_.is_object())
            Fail("expected an object, " + Got(value_));
        const TypeInfo* layout = field_.structType;
        // The first request checks all keys of the object against the struct's layout, so a
        // misspelt key is reported instead of being silently ignored. With fields x and y, a key
        // "yy" fails at the place ending in ".yy".
        if (!membersChecked_ && layout)
        {
            membersChecked_ = true;
            for (const auto& [key, member] : value_.items())
            {
                if (!layout->FindField(key))
                    Fail("unknown field " + Quote(key) + " of " + layout->name, place_ + "." + key);
            }
        }
        const auto found = value_.find(std::string(name));
        const FieldInfo* member = layout ? layout->FindField(name) : nullptr;
        if (found == value_.end() || !member)
            return nullptr;
        return std::make_unique<JsonFieldReader>(*found, *member, scope_,
                                                 place_ + "." + std::string(name));
    }

private:
    [[noreturn]] void Fail(const std::string& message) const { Fail(message, place_); }
    [[noreturn]] static void Fail(const std::string& message, const std::string& place)
    {
        // The place travels apart from the message, so whoever catches this can report the two
        // separately.
        throw PlacedDataError(place, message);
    }

    const Json& value_;
    const FieldInfo& field_;
    const RefScope& scope_;
    std::string place_;
    // Kept per reader, so reading several members of one struct checks its keys once.
    bool membersChecked_ = false;
};
} // namespace

std::unique_ptr<FieldReader> FieldReaderOf(const Json& value, const FieldInfo& field,
                                           const RefScope& scope, std::string place)
{
    return std::make_unique<JsonFieldReader>(value, field, scope, std::move(place));
}

} // namespace eh::scene_json
