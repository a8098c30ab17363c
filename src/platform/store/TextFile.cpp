#include "platform/store/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eh
{

namespace
{
std::string Bytes(std::size_t count)
{
    if (count % (std::size_t{1} << 20) == 0)
        return std::to_string(count >> 20) + " MiB";
    return std::to_string(count) + " bytes";
}

/// Why the open descriptor `fd` may not be read whole, or "" when it may.
std::string RefusalOf(int fd, std::size_t maxBytes)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        return std::strerror(errno);
    if (!S_ISREG(status.st_mode))
        return S_ISDIR(status.st_mode) ? "is a folder, not a file"
                                       : "is not a regular file but a pipe, socket or device";
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes)
        return "is larger than the limit of " + Bytes(maxBytes);
    return "";
}

/// Reads to the end; false with `error` set on a read error or when the file grew past the
/// budget while being read.
bool ReadAll(int fd, std::string& text, std::string& error, std::size_t maxBytes)
{
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            error = std::strerror(errno);
            return false;
        }
        if (got == 0)
            return true;
        if (text.size() + static_cast<std::size_t>(got) > maxBytes)
        {
            error = "is larger than the limit of " + Bytes(maxBytes);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}
} // namespace

ReadResult ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error,
                         std::size_t maxBytes)
{
    // Non-blocking, so that a pipe planted in the file's place cannot hang the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return ReadResult::Missing;
        error = std::strerror(errno);
        return ReadResult::Failed;
    }
    error = RefusalOf(fd, maxBytes);
    const bool read = error.empty() && ReadAll(fd, text, error, maxBytes);
    ::close(fd);
    if (!read)
    {
        text.clear();
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

std::string DescribePlace(std::string_view text, std::size_t byteIndex)
{
    const std::size_t offset = std::min(byteIndex == 0 ? 0 : byteIndex - 1, text.size());
    const std::string_view before = text.substr(0, offset);
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const std::size_t lastBreak = before.rfind('\n');
    const std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

} // namespace eh
