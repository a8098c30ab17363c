#pragma once

#include <filesystem>

namespace eh
{

/// The folder that holds the game's data: scenes/ (with walkthroughs/), assets/ and fonts/.
///
/// An installed game keeps it at `<prefix>/share/escape-house`, found from the running binary's
/// own location (`<prefix>/bin/escape-house`), so a prefix that is moved or unpacked elsewhere
/// still works. A binary of the build tree has no such folder beside it and uses the source tree
/// it was built from.
std::filesystem::path DataRoot();

/// The choice `DataRoot` makes for a binary at `executable` built from `sourceTree`:
/// `executable`'s `../share/escape-house` when it holds a scenes/ folder, else `sourceTree`.
std::filesystem::path ChooseDataRoot(const std::filesystem::path& executable,
                                     const std::filesystem::path& sourceTree);

/// The running binary's own path (through /proc/self/exe); empty when it cannot be read.
std::filesystem::path ExecutablePath();

} // namespace eh
