/*
 * Finds the data folder from the running binary's location, falling back to the source tree.
 */
#include "platform/core/DataRoot.h"

#include <system_error>

namespace eh
{

std::filesystem::path ChooseDataRoot(const std::filesystem::path& executable,
                                     const std::filesystem::path& sourceTree)
{
    if (!executable.empty())
    {
        // For /opt/game/bin/escape-house this is /opt/game/share/escape-house.
        const std::filesystem::path installed =
            executable.parent_path().parent_path() / "share" / "escape-house";
        std::error_code error;
        // With an error code a failed lookup gives false instead of throwing, so it also ends in
        // the fallback.
        if (std::filesystem::is_directory(installed / "scenes", error))
            return installed;
    }
    return sourceTree;
}

std::filesystem::path ExecutablePath()
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    // An empty path makes `ChooseDataRoot` skip the installed folder.
    return error ? std::filesystem::path() : path;
}

std::filesystem::path DataRoot()
{
    return ChooseDataRoot(ExecutablePath(), EH_SOURCE_TREE);
}

} // namespace eh
