#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eh
{

/// Why an atomic write did not fully succeed.
struct WriteFailure
{
    std::string step; ///< which step failed and why ("fsync: ..." when only the folder sync)
    /// The new content is in place and only the folder could not be synced: it may still be
    /// lost in a power cut, but nothing of the old file is left.
    bool replaced = false;
};

/// Replaces `file` with `contents` so that a reader, or the file after a crash at any moment,
/// sees either the old content or the new one, never a mix: a temporary file (mode 0600) in the
/// same folder is written, flushed and synced, renamed over `file`, and the folder is synced.
/// Missing folders are created private to the user (`CreatePrivateFolders`). On a failure
/// before the rename the temporary file is removed and `file` is untouched; on success nothing
/// is returned.
[[nodiscard]] std::optional<WriteFailure> WriteFileAtomically(const std::filesystem::path& file,
                                                              std::string_view contents);

/// Creates `folder` and its missing parents with mode 0700 (whatever the umask), as the XDG
/// base directory rules ask of data folders; folders that exist keep their mode. Returns the
/// reason on failure.
[[nodiscard]] std::optional<std::string> CreatePrivateFolders(const std::filesystem::path& folder);

/// Removes temporary files that WriteFileAtomically left beside `file` when a process died
/// before renaming them. Best effort: what cannot be removed stays.
void RemoveStaleTemporaries(const std::filesystem::path& file);

} // namespace eh
