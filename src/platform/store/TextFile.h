#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace eh
{

enum class ReadResult
{
    Read,
    Missing,
    Failed
};

/// The most any one data file may hold: far above the largest real scene, far below what would
/// exhaust a phone's memory.
inline constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

/// Reads all of `file` into `text`. Missing is a file that does not exist; Failed is any other
/// failure, with the reason in `error`: permissions, an I/O error, something that is not a
/// regular file (a folder, a pipe, a device such as /dev/zero), or more than `maxBytes`. Never
/// blocks on a pipe or device and never reads past the budget.
ReadResult ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error,
                         std::size_t maxBytes = kMaxFileBytes);

/// What a whole-file read found, for readers that treat a passing fault apart from a bad file.
struct FileText
{
    ReadResult result = ReadResult::Missing;
    std::string text;
    /// Why it failed, for error lines.
    std::string error;
    /// The system's error number when opening or reading failed (EACCES, EMFILE, EIO...): the
    /// file may be intact and a later read may work. 0 on success, for a missing file, and when
    /// the file itself was refused (not a regular file, larger than the budget).
    int systemError = 0;
    /// Refused for being larger than the budget, before anything was read.
    bool overBudget = false;
};

/// ReadWholeFile, telling a system failure from a refused file.
FileText ReadFileText(const std::filesystem::path& file, std::size_t maxBytes = kMaxFileBytes);

/// "line L, column C" for the character at `byteIndex` (1-based, as the JSON parser counts;
/// 0 and positions past the end are clamped) of `text`. Used in error lines so a damaged file
/// can be found and mended by hand.
std::string DescribePlace(std::string_view text, std::size_t byteIndex);

/// A name read from a file (a key) as an error line may show it: control characters replaced and
/// a long name cut, so that a hostile file cannot break or flood the log.
std::string ShownName(std::string_view name);

} // namespace eh
