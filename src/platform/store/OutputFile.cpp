#include "platform/store/OutputFile.h"

#include "platform/store/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eh
{
namespace
{
std::string Failed(const std::filesystem::path& file, std::string_view step, int error)
{
    return "cannot write " + file.string() + ": " + std::string(step) + " (" +
           std::strerror(error) + ")";
}

std::optional<std::string> WriteInPlace(const std::filesystem::path& file,
                                        std::string_view contents)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return Failed(file, "open", errno);
    while (!contents.empty())
    {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            const int error = written < 0 ? errno : EIO;
            ::close(fd);
            return Failed(file, "write", error);
        }
        contents.remove_prefix(static_cast<size_t>(written));
    }
    if (::close(fd) != 0)
        return Failed(file, "close", errno);
    return std::nullopt;
}
} // namespace

std::optional<std::string> WriteOutputFile(const std::filesystem::path& file,
                                           std::string_view contents)
{
    struct stat status = {};
    if (::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return WriteInPlace(file, contents);
    std::error_code error;
    const bool link = ::lstat(file.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
    const std::filesystem::path target =
        link ? std::filesystem::weakly_canonical(file, error) : file;
    if (error)
        return "cannot write " + file.string() + ": " + error.message();
    // Only the folder's sync failing leaves the whole file in place: that is a success.
    if (const auto failure = WriteFileAtomically(target, contents); failure && !failure->replaced)
        return "cannot write " + file.string() + ": " + failure->step;
    return std::nullopt;
}

} // namespace eh
