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

/// Refuses the open descriptor `fd` when it may not be read whole; `systemError` is set when
/// the system could not say.
void CheckReadable(int fd, std::size_t maxBytes, FileText& read)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
    {
        read.systemError = errno;
        read.error = std::strerror(errno);
    }
    else if (!S_ISREG(status.st_mode))
        read.error = S_ISDIR(status.st_mode) ? "is a folder, not a file"
                                             : "is not a regular file but a pipe, socket or device";
    else if (static_cast<std::uintmax_t>(status.st_size) > maxBytes)
    {
        read.overBudget = true;
        read.error = "is larger than the limit of " + Bytes(maxBytes);
    }
}

/// Reads to the end; sets the error on a read error or when the file grew past the budget while
/// being read.
void ReadAll(int fd, std::size_t maxBytes, FileText& read)
{
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            read.systemError = errno;
            read.error = std::strerror(errno);
            return;
        }
        if (got == 0)
            return;
        if (read.text.size() + static_cast<std::size_t>(got) > maxBytes)
        {
            read.overBudget = true;
            read.error = "is larger than the limit of " + Bytes(maxBytes);
            return;
        }
        read.text.append(buffer, static_cast<std::size_t>(got));
    }
}
} // namespace

FileText ReadFileText(const std::filesystem::path& file, std::size_t maxBytes)
{
    FileText read;
    // Non-blocking, so that a pipe planted in the file's place cannot hang the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
    {
        if (errno != ENOENT)
        {
            read.result = ReadResult::Failed;
            read.systemError = errno;
            read.error = std::strerror(errno);
        }
        return read;
    }
    CheckReadable(fd, maxBytes, read);
    if (read.error.empty())
        ReadAll(fd, maxBytes, read);
    ::close(fd);
    read.result = read.error.empty() ? ReadResult::Read : ReadResult::Failed;
    if (!read.error.empty())
        read.text.clear();
    return read;
}

ReadResult ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error,
                         std::size_t maxBytes)
{
    FileText read = ReadFileText(file, maxBytes);
    text = std::move(read.text);
    error = std::move(read.error);
    return read.result;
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

std::string ShownName(std::string_view name)
{
    constexpr std::size_t kLongest = 60;
    std::size_t cut = std::min(name.size(), kLongest);
    while (cut < name.size() && cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80)
        --cut; // not inside a UTF-8 character
    std::string shown(name.substr(0, cut));
    if (cut < name.size())
        shown += "...";
    for (char& c : shown)
    {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return shown;
}

} // namespace eh
