#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eh
{

/// Where files do not outlive the program (the browser keeps its files in memory), keeps
/// `contents` as `file`'s lasting copy, at once and whole, before the file is replaced; returns
/// the reason when the copy could not be kept. Where files are lasting themselves (the desktop)
/// there is nothing to keep and it succeeds.
[[nodiscard]] std::optional<std::string> KeepDurableCopy(const std::filesystem::path& file,
                                                         std::string_view contents);

} // namespace eh
