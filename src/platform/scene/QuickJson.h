#pragma once

// A scene file's parse was most of a first level load. Scene files are plain JSON: ASCII text,
// few escapes, numbers a double holds. This parser reads such text in one pass straight into
// the tree the scene reader walks; anything else it leaves to the JSON library, which gives the
// same tree or the error with its place.

#include "platform/scene/SceneJson.h"

#include <optional>
#include <string_view>

namespace eh::scene_json
{

/// The tree of `text` exactly as the JSON library would give it (the same kinds of numbers,
/// members in file order), or nothing when `text` is not plain JSON of that kind: bytes beyond
/// ASCII, \u escapes, numbers out of range, repeated keys, nesting deeper than 256 levels, or
/// anything invalid.
std::optional<Json> ParsePlainJson(std::string_view text);

} // namespace eh::scene_json
