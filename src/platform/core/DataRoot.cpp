#include "platform/core/DataRoot.h"

#include "platform/core/Log.h"

#include <system_error>

namespace eh
{
namespace
{
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    const std::filesystem::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}
} // namespace

DataRootChoice ChooseDataRoot(const std::filesystem::path& executable,
                              const std::filesystem::path& binToData,
                              const std::filesystem::path& buildTree,
                              const std::filesystem::path& sourceTree)
{
    const std::filesystem::path installed =
        (executable.parent_path() / binToData).lexically_normal();
    std::error_code error;
    if (!executable.empty() && std::filesystem::is_directory(installed / "scenes", error))
        return {installed, "installed"};
    if (executable.empty() || Inside(executable.lexically_normal(), buildTree.lexically_normal()))
        return {sourceTree, "build tree"};
    return {installed, "missing"};
}

std::filesystem::path ExecutablePath()
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    // An empty path makes `ChooseDataRoot` skip the installed folder.
    return error ? std::filesystem::path() : path;
}

const DataRootChoice& CurrentDataRoot()
{
    static const DataRootChoice choice = []
    {
        DataRootChoice chosen =
            ChooseDataRoot(ExecutablePath(), EH_BIN_TO_DATA, EH_BUILD_TREE, EH_SOURCE_TREE);
        if (chosen.how == "missing")
            Log::Error("Data root " + chosen.folder.string() +
                       ": no scenes folder there; the installed game's data are missing");
        else
            Log::Info("Data root " + chosen.folder.string() + " (" + chosen.how + ")");
        return chosen;
    }();
    return choice;
}

std::filesystem::path DataRoot()
{
    return CurrentDataRoot().folder;
}

} // namespace eh
