#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace eh
{

struct JsonMember;

/// A JSON document as plain values, for data readers outside the engine layer (which may not
/// include the JSON library). Object members keep their file order.
struct JsonValue
{
    using Array = std::vector<JsonValue>;
    // A struct rather than std::pair: clang cannot instantiate a pair of an incomplete type.
    using Member = JsonMember;
    using Object = std::vector<Member>;

    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> value;

    bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
    const bool* AsBool() const { return std::get_if<bool>(&value); }
    const double* AsNumber() const { return std::get_if<double>(&value); }
    const std::string* AsString() const { return std::get_if<std::string>(&value); }
    const Array* AsArray() const { return std::get_if<Array>(&value); }
    const Object* AsObject() const { return std::get_if<Object>(&value); }
    /// The member `key` of an object, or nullptr (also when this is not an object).
    const JsonValue* Find(std::string_view key) const;
    /// "an object", "a number", ...: what this value is, for error messages.
    const char* KindName() const;
};

/// One member of an object: its key and its value.
struct JsonMember
{
    std::string first;
    JsonValue second;
};

/// Parses JSON `text` into `out`. On a syntax error returns false and sets `error` to
/// "line L, column C: what was wrong". Any thread.
[[nodiscard]] bool ParseJson(std::string_view text, JsonValue& out, std::string& error);

} // namespace eh
