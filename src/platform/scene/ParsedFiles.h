#pragma once

// Loading a level again (a restart, or back from the menu) reads the same files as before;
// parsing their JSON was most of the load. The trees of the files parsed last are kept by their
// text, so that a file whose text is unchanged is not parsed again.

#include "platform/scene/SceneJson.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

namespace eh::scene_json
{

/// The parse tree `file` with exactly `text` had when last parsed, or null.
std::shared_ptr<const Json> FindParsed(const std::filesystem::path& file, std::string_view text);
/// Keeps `tree`, parsed from `text` of `file`, for FindParsed; the oldest files make room.
void KeepParsed(const std::filesystem::path& file, std::string_view text,
                std::shared_ptr<const Json> tree);

/// Drops every kept tree: the next load of any file parses it, as a first load does.
void ForgetParsed();

/// How much is kept: files, and their text together.
inline constexpr std::size_t kMaxParsedFiles = 16;
inline constexpr std::size_t kMaxParsedBytes = std::size_t{8} << 20;

} // namespace eh::scene_json
