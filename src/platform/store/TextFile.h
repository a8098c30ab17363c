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

/// Reads all of `file` into `text`. Missing is a file that does not exist; Failed is any other
/// failure (permissions, a folder, an I/O error), with the reason in `error`.
ReadResult ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error);

/// "line L, column C" for the character at `byteIndex` (1-based, as the JSON parser counts;
/// 0 and positions past the end are clamped) of `text`. Used in error lines so a damaged file
/// can be found and mended by hand.
std::string DescribePlace(std::string_view text, std::size_t byteIndex);

} // namespace eh
