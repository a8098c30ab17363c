#include "platform/scene/JsonTree.h"

#include "platform/store/TextFile.h"

#include <nlohmann/json.hpp>

namespace eh
{
namespace
{
using Json = nlohmann::ordered_json;

/// Deeper values are refused: converting them would exhaust the stack.
constexpr int kMaxDepth = 256;

struct TooDeep
{
};

JsonValue Convert(const Json& json, int depth = 0)
{
    if (depth > kMaxDepth)
        throw TooDeep{};
    JsonValue result;
    switch (json.type())
    {
    case Json::value_t::boolean:
        result.value = json.get<bool>();
        break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        result.value = json.get<double>();
        break;
    case Json::value_t::string:
        result.value = json.get<std::string>();
        break;
    case Json::value_t::array:
    {
        JsonValue::Array items;
        items.reserve(json.size());
        for (const Json& item : json)
        {
            items.push_back(Convert(item, depth + 1));
        }
        result.value = std::move(items);
        break;
    }
    case Json::value_t::object:
    {
        JsonValue::Object members;
        members.reserve(json.size());
        for (const auto& [key, item] : json.items())
        {
            members.push_back(JsonMember{key, Convert(item, depth + 1)});
        }
        result.value = std::move(members);
        break;
    }
    default:
        result.value = nullptr;
        break;
    }
    return result;
}
} // namespace

const JsonValue* JsonValue::Find(std::string_view key) const
{
    const Object* members = AsObject();
    if (!members)
    {
        return nullptr;
    }
    // A linear search in file order; the returned pointer refers into this tree and lasts only as
    // long as the member does.
    for (const Member& member : *members)
    {
        if (member.first == key)
        {
            return &member.second;
        }
    }
    return nullptr;
}

const char* JsonValue::KindName() const
{
    // Indexed by the variant's alternative, so the order must match the declaration of value: a
    // std::string has index 3, "a string".
    static constexpr const char* kNames[] = {"null",     "a true/false value", "a number",
                                             "a string", "an array",           "an object"};
    return kNames[value.index()];
}

bool ParseJson(std::string_view text, JsonValue& out, std::string& error)
{
    try
    {
        out = Convert(Json::parse(text.begin(), text.end()));
        return true;
    }
    catch (const Json::parse_error& failure)
    {
        // The library's message starts with its own place; ours replaces it.
        const std::string what = failure.what();
        const size_t colon = what.find(": ", what.find("column "));
        error = DescribePlace(text, failure.byte) + ": " +
                (colon == std::string::npos ? what : what.substr(colon + 2));
        return false;
    }
    catch (const Json::out_of_range&)
    {
        // A number too large for a double: the parser gives no place for it.
        error = "a number is too large";
        return false;
    }
    catch (const TooDeep&)
    {
        error = "arrays and objects nest deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
}

} // namespace eh
