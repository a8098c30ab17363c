#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eh
{

/// Writes a command's output file (a screenshot, a sound file, a report) whole or not at all: a
/// regular file, or one that does not exist yet, is replaced atomically (`WriteFileAtomically`,
/// through a symbolic link to its target); anything else the user named (a device such as
/// /dev/stdout or /dev/full, a FIFO) is written in place, since renaming over it would replace
/// the device itself. Every write, the final close included, is checked. Returns one line naming
/// the file and what failed, or nothing on success.
[[nodiscard]] std::optional<std::string> WriteOutputFile(const std::filesystem::path& file,
                                                         std::string_view contents);

} // namespace eh
