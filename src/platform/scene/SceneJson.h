#pragma once

// What the scene reader's parts share: the JSON helpers and messages, references by path, and
// the reader of a value into a registered field. Not for use outside src/platform/scene.

#include "platform/core/Registry.h"
#include "platform/scene/SceneFile.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eh::scene_json
{

using Json = nlohmann::ordered_json;

inline constexpr std::string_view kTemplatePrefix = "@templates/";

/// Bad data met below a field, with the path of the value inside it ("Button.onClick[0].target").
class PlacedDataError : public SceneDataError
{
public:
    PlacedDataError(std::string place, const std::string& message)
        : SceneDataError(message), place(std::move(place))
    {
    }
    std::string place;
};

std::string Quote(std::string_view text);
/// How a JSON value reads in a message: "got a string", "got 2.5".
std::string Got(const Json& value);
/// `value` as a float when it is a number that a float holds (finite, not beyond its range).
std::optional<float> FiniteFloat(const Json& value);
std::string OutOfRange(const Json& value);
/// Why `value` is not an array of `count` numbers, naming the first entry that is not a number
/// or is out of range.
std::string NumbersProblem(const Json& value, size_t count);
/// The `count` numbers of array `value`, or nothing when it is not such an array or an entry is
/// out of a float's range.
std::optional<std::vector<float>> Numbers(const Json& value, size_t count);
/// `value` as an int when it is a whole number an int holds.
std::optional<int> WholeInt(const Json& value);
std::string DescribeEnum(const EnumInfo& info);
/// The part of a parser message after its own "parse error at line L, column C: ".
std::string ParserDetail(const std::string& what);

/// The objects a reference may name while a file is read.
struct RefScope
{
    const Scene& objects;
    const Scene& templates;

    /// The one object at `path`; throws `SceneDataError` when it names none or several.
    SceneObject& Resolve(std::string_view path) const;
};

/// A JSON value read into a registered field. `field` is the registered field the value belongs
/// to (for lists: each element too), so references know the component type they accept and
/// structs know their members; `place` is where the value sits, for messages.
std::unique_ptr<FieldReader> FieldReaderOf(const Json& value, const FieldInfo& field,
                                           const RefScope& scope, std::string place);

} // namespace eh::scene_json
