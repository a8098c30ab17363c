#pragma once

// Inputs that once broke a reader, for the readers' own tests: the crafted files kept for the
// fuzz targets (fuzz/make-media-regressions writes them), and special files in a file's place.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace eh::test
{

/// The bytes of fuzz/regressions/TARGET/NAME.
inline std::vector<unsigned char> CraftedInput(const std::string& target, const std::string& name)
{
    std::ifstream in(std::filesystem::path(EH_FUZZ_REGRESSIONS) / target / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A folder of its own under the temporary folder, removed with the object.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("eh-hostile-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    /// A named pipe at `name`: a reader that opened it without care would wait for a writer.
    std::filesystem::path Fifo(const std::string& name) const
    {
        const auto file = path_ / name;
        ::mkfifo(file.c_str(), 0600);
        return file;
    }
    /// A link at `name` to `target` (such as /dev/zero, which reads without end).
    std::filesystem::path LinkTo(const std::string& name, const std::filesystem::path& target) const
    {
        const auto file = path_ / name;
        std::filesystem::create_symlink(target, file);
        return file;
    }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const
    {
        const auto file = path_ / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    std::filesystem::path path_;
};

} // namespace eh::test
