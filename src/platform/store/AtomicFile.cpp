#include "platform/store/AtomicFile.h"

#include "platform/store/DurableCopy.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace eh
{
namespace
{
std::filesystem::path FolderOf(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::string TemporaryPrefix(const std::filesystem::path& file)
{
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on the chained operator+ at -O3.
    std::string prefix = ".";
    prefix += file.filename().string();
    prefix += ".tmp-";
    return prefix;
}

std::string Failure(std::string_view step, int error)
{
    return std::string(step) + " (" + std::strerror(error) + ")";
}

bool WriteAll(int fd, std::string_view contents)
{
    while (!contents.empty())
    {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            if (written == 0)
                errno = EIO;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// The temporary file until it has been renamed into place; removed if we give up before.
class TemporaryFile
{
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path))
    {
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        exists_ = fd_ >= 0;
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (exists_)
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Created() const { return exists_; }
    int Descriptor() const { return fd_; }
    const std::string& Path() const { return path_; }
    /// Closes the descriptor; close can report a delayed write error, so its result counts.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void MarkRenamed() { exists_ = false; }

private:
    std::string path_;
    int fd_ = -1;
    bool exists_ = false;
};

std::optional<WriteFailure> SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return WriteFailure{std::string("open: ") + std::strerror(errno), true};
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced)
        return WriteFailure{std::string("fsync: ") + std::strerror(error), true};
    return std::nullopt;
}

std::optional<WriteFailure> Failed(std::string_view step)
{
    return WriteFailure{Failure(step, errno), false};
}
} // namespace

std::optional<std::string> CreatePrivateFolders(const std::filesystem::path& folder)
{
    std::filesystem::path path;
    for (const auto& part : folder)
    {
        path /= part;
        // mkdir applies the umask, which can only take bits away from 0700.
        // Some file systems (the browser's) answer EINVAL rather than EEXIST for the root.
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST &&
            !std::filesystem::is_directory(path))
            return "cannot create the folder " + path.string() + " (" + std::strerror(errno) + ")";
    }
    if (!std::filesystem::is_directory(folder))
        return "cannot create the folder " + folder.string() + " (a file is in its place)";
    return std::nullopt;
}

std::optional<WriteFailure> WriteFileAtomically(const std::filesystem::path& file,
                                                std::string_view contents)
{
    const std::filesystem::path folder = FolderOf(file);
    if (auto failure = CreatePrivateFolders(folder))
        return WriteFailure{*failure, false};

    TemporaryFile temporary((folder / (TemporaryPrefix(file) + "XXXXXX")).string());
    if (!temporary.Created())
        return Failed("cannot create a temporary file");
    if (!WriteAll(temporary.Descriptor(), contents))
        return Failed("cannot write the temporary file");
    if (::fsync(temporary.Descriptor()) != 0)
        return Failed("cannot sync the temporary file");
    if (!temporary.Close())
        return Failed("cannot close the temporary file");
    if (auto refused = KeepDurableCopy(file, contents))
        return WriteFailure{*refused, false};
    if (::rename(temporary.Path().c_str(), file.c_str()) != 0)
        return Failed("cannot rename the temporary file over it");
    temporary.MarkRenamed();
    return SyncFolder(folder);
}

void RemoveStaleTemporaries(const std::filesystem::path& file)
{
    const std::filesystem::path folder = FolderOf(file);
    const std::string prefix = TemporaryPrefix(file);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (entry.path().filename().string().starts_with(prefix))
            std::filesystem::remove(entry.path(), error);
    }
}

} // namespace eh
