#include "platform/store/AtomicFile.h"

#include "platform/store/DurableCopy.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace eh
{
namespace
{
// A bare name such as "store.json" has no parent; "." stands in, because CreatePrivateFolders
// fails on an empty path.
std::filesystem::path FolderOf(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// For "store.json" this gives ".store.json.tmp-", which mkostemp completes with six characters.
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

// A write may take only part of the data: if 4 of 10 bytes go out, the view shrinks to the last 6
// and the loop continues. Empty contents succeed without a write.
bool WriteAll(int fd, std::string_view contents)
{
    while (!contents.empty())
    {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            // A return of zero sets no errno, yet the caller's message is built from it.
            if (written == 0)
                errno = EIO;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// The temporary file until it has been renamed into place; removed if we give up before.
///
/// Where the file system allows, it has no name while it is written (O_TMPFILE): a process killed
/// then leaves nothing behind, so the content (account values, for the settings) never sits in a
/// stray file. It gets its name only once complete, just before the rename. Elsewhere it is
/// named from the start, and a later start removes it (RemoveStaleTemporaries).
class TemporaryFile
{
public:
    /// `name` is the file's name without the random end; `unnamed` asks for O_TMPFILE.
    TemporaryFile(const std::filesystem::path& folder, std::string name, bool unnamed)
        : folder_(folder), name_(std::move(name))
    {
        if (unnamed)
        {
            fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
            return;
        }
        path_ = (folder / (name_ + "XXXXXX")).string();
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

    bool Created() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    const std::string& Path() const { return path_; }
    /// Gives an unnamed file its name in the folder; true when it has one.
    bool Name()
    {
        if (exists_)
            return true;
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        std::random_device random;
        for (int attempt = 0; attempt < 100 && !exists_; ++attempt)
        {
            path_ = (folder_ / (name_ + std::to_string(random()))).string();
            exists_ =
                ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0;
            if (!exists_ && errno != EEXIST)
                return false;
        }
        return exists_;
    }
    /// Closes the descriptor; close can report a delayed write error, so its result counts.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void MarkRenamed() { exists_ = false; }

private:
    std::filesystem::path folder_;
    std::string name_;
    std::string path_;
    int fd_ = -1;
    bool exists_ = false;
};

/// The name of this process's temporary files for `file`, up to their random end: the process id
/// in it tells a later start whether the save may still be going on.
std::string TemporaryName(const std::filesystem::path& file)
{
    return TemporaryPrefix(file) + std::to_string(::getpid()) + "-";
}

/// Whether the temporary file whose name goes on with `rest` after the prefix may belong to a
/// save still going on: its name holds the id of a live process other than this one.
bool MayBeInUse(std::string_view rest)
{
    const auto dash = rest.find('-');
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (error != std::errc() || dash == std::string_view::npos || end != rest.data() + dash ||
        pid <= 0 || pid == ::getpid())
        return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::optional<WriteFailure> SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return WriteFailure{std::string("open: ") + std::strerror(errno), true};
    const bool synced = ::fsync(fd) == 0;
    // Kept because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (!synced)
        return WriteFailure{std::string("fsync: ") + std::strerror(error), true};
    return std::nullopt;
}

// Call it directly after the failing step. In a return statement the text is built before the
// TemporaryFile destructor runs its own system calls.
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

namespace
{
/// Writes `contents` to a temporary file beside `file` and renames it over `file`. Nothing
/// when the file system cannot give an unnamed temporary file (`unnamed`) or name it: the
/// caller then writes a named one.
std::optional<std::optional<WriteFailure>> WriteAndRename(const std::filesystem::path& folder,
                                                          const std::filesystem::path& file,
                                                          std::string_view contents, bool unnamed)
{
    TemporaryFile temporary(folder, TemporaryName(file), unnamed);
    if (!temporary.Created())
    {
        if (unnamed)
            return std::nullopt;
        return Failed("cannot create a temporary file");
    }
    if (!WriteAll(temporary.Descriptor(), contents))
        return Failed("cannot write the temporary file");
    if (::fsync(temporary.Descriptor()) != 0)
        return Failed("cannot sync the temporary file");
    if (!temporary.Name())
        return std::nullopt;
    if (!temporary.Close())
        return Failed("cannot close the temporary file");
    if (auto refused = KeepDurableCopy(file, contents))
        return WriteFailure{*refused, false};
    if (::rename(temporary.Path().c_str(), file.c_str()) != 0)
        return Failed("cannot rename the temporary file over it");
    temporary.MarkRenamed();
    return SyncFolder(folder);
}
} // namespace

std::optional<WriteFailure> WriteFileAtomically(const std::filesystem::path& file,
                                                std::string_view contents)
{
    const std::filesystem::path folder = FolderOf(file);
    if (auto failure = CreatePrivateFolders(folder))
        return WriteFailure{*failure, false};
    if (auto written = WriteAndRename(folder, file, contents, true))
        return *written;
    return *WriteAndRename(folder, file, contents, false);
}

void RemoveStaleTemporaries(const std::filesystem::path& file)
{
    const std::filesystem::path folder = FolderOf(file);
    const std::string prefix = TemporaryPrefix(file);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && !MayBeInUse(std::string_view(name).substr(prefix.size())))
            std::filesystem::remove(entry.path(), error);
    }
}

} // namespace eh
