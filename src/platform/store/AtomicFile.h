#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eh
{

/// Replaces `file` with `contents` so that a reader, or the file after a crash at any moment,
/// sees either the old content or the new one, never a mix: a temporary file in the same folder
/// is written, flushed and synced, renamed over `file`, and the folder is synced. The folder is
/// created if missing. On failure the temporary file is removed, `file` is untouched, and the
/// returned text says which step failed and why; on success nothing is returned.
[[nodiscard]] std::optional<std::string> WriteFileAtomically(const std::filesystem::path& file,
                                                             std::string_view contents);

/// Removes temporary files that WriteFileAtomically left beside `file` when a process died
/// before renaming them. Best effort: what cannot be removed stays.
void RemoveStaleTemporaries(const std::filesystem::path& file);

} // namespace eh
