#include "StoreTarget.h"

#include "FuzzCheck.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace eh::fuzz
{
namespace
{
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    Require(out.good(), "cannot write the input to " + file.string());
}

/// A private folder for the store file (in memory when /dev/shm is there: saves sync the file),
/// the text an empty store saves as, and a count of the error lines logged.
struct StoreWorld
{
    StoreWorld()
    {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "eh-store-fuzz-XXXXXX").string();
        Require(::mkdtemp(pattern.data()) != nullptr, "cannot make a folder in " + base.string());
        folder = pattern;
        file = folder / "store.json";
        sink = Log::AddSink([this](LogKind kind, std::string_view)
                            { errors += kind == LogKind::Error; });
        Store empty;
        empty.Open(folder / "empty.json");
        Require(empty.Save(), "cannot save an empty store in " + folder.string());
        emptyText = ReadBytes(empty.File());
    }
    ~StoreWorld()
    {
        Log::RemoveSink(sink);
        fs::remove_all(folder);
    }

    fs::path folder;
    fs::path file;
    std::string emptyText;
    int errors = 0;
    int sink = 0;
};
/// The damaged file was moved aside, byte for byte, before the save replaced it; the copy is
/// removed so that copies do not pile up over a run.
void RequireKeptAndRemove(const fs::path& folder, const std::string& bytes)
{
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        if (entry.path().filename().string().starts_with("store.json.damaged-"))
            kept.push_back(entry.path());
    }
    Require(kept.size() == 1, "a damaged store file was not kept aside once before the save");
    Require(ReadBytes(kept.front()) == bytes, "the damaged store file kept aside changed");
    fs::remove(kept.front());
}
} // namespace

void FuzzStoreFile(const std::uint8_t* data, std::size_t size)
{
    static StoreWorld world;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    WriteBytes(world.file, bytes);
    world.errors = 0;

    Store store;
    store.Open(world.file);
    Require(world.errors <= 1, "opening one store file logged several errors");
    const bool damaged = world.errors == 1;
    Require(ReadBytes(world.file) == bytes, "opening the store changed its file");
    Require(store.Save(), "saving the store failed");
    const std::string saved = ReadBytes(world.file);
    if (damaged)
    {
        Require(saved == world.emptyText, "a damaged store file did not load as an empty store");
        RequireKeptAndRemove(world.folder, bytes);
        return;
    }
    Store again;
    again.Open(world.file);
    Require(world.errors == 0, "a store file the store saved itself did not load");
    Require(again.Save(), "saving the reloaded store failed");
    Require(ReadBytes(world.file) == saved, "the values changed across a save and a reopen");
}

} // namespace eh::fuzz
