#pragma once

#include <filesystem>
#include <string>

namespace eh
{

/// The folder that holds the game's data (scenes/ with walkthroughs/, assets/, fonts/) and how
/// it was found.
struct DataRootChoice
{
    std::filesystem::path folder;
    /// "installed" (beside the binary), "build tree" (the source tree a build-tree binary was
    /// built from) or "missing" (an installed binary whose data are not where they belong).
    std::string how;
};

/// The choice for a binary at `executable`, whose data live at `binToData` from its own folder
/// (the relative path from the configured bin folder to the configured data folder), built in
/// `buildTree` from `sourceTree`:
/// - the installed folder `executable/../binToData` when it holds a scenes/ folder;
/// - else, for a binary inside `buildTree`, `sourceTree`;
/// - else the installed folder all the same, as "missing": an installed game never reads the
///   tree it was built from, whose files may be of another version or gone.
DataRootChoice ChooseDataRoot(const std::filesystem::path& executable,
                              const std::filesystem::path& binToData,
                              const std::filesystem::path& buildTree,
                              const std::filesystem::path& sourceTree);

/// The running binary's choice, made once; the first call logs one line naming the folder
/// (an error line when it is missing).
const DataRootChoice& CurrentDataRoot();
/// `CurrentDataRoot().folder`.
std::filesystem::path DataRoot();

/// The running binary's own path (through /proc/self/exe); empty when it cannot be read.
std::filesystem::path ExecutablePath();

} // namespace eh
