#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace eh
{

/// The persistent integer store: values under text keys, kept in one JSON file.
///
/// Every change is saved at once, atomically: the file on disk always holds either the content
/// before a save or the content after it, even if the process dies halfway or the disk is full.
/// A damaged or unreadable file is reported with one error line naming it and the place, and
/// reads as empty; it stays on disk untouched until the first save, which first moves it aside
/// as "<file>.damaged-<UTC time>" so that the progress in it can still be mended by hand.
/// Without a file (tests, no data folder) the store lives in memory only.
///
/// Main thread only.
class Store
{
public:
    /// An in-memory store; `Open` attaches it to a file.
    Store() = default;

    /// Attaches the store to `file` and loads it, replacing what the store held. A missing file
    /// is an empty store; a damaged one logs one error and is an empty store. An empty path
    /// detaches the store (in memory from then on). The folder is created on the first save.
    void Open(const std::filesystem::path& file);

    /// The value under `key`, or `defaultValue` when there is none.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// Sets `key` and saves. A failed save is logged; the value stays set for this run.
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    /// Removes `key` (if present) and saves.
    void DeleteKey(const std::string& key);

    /// Writes the whole store to its file atomically. Returns false (and logs one error line)
    /// when the write failed; the previous file is then left byte for byte as it was, except
    /// when only the folder sync after the rename failed: the new file is then in place.
    /// Without a file it does nothing and succeeds.
    [[nodiscard]] bool Save() const;

    /// The attached file, empty when in memory.
    const std::filesystem::path& File() const { return file_; }

private:
    void Load();
    /// Moves the damaged file aside before it is overwritten; false (logged) when it cannot.
    bool KeepDamagedFile() const;

    std::filesystem::path file_;
    std::map<std::string, int> values_;
    /// The file on disk is damaged and not yet moved aside. Save is const for its callers; the
    /// move aside happens once, on the first save.
    mutable bool damaged_ = false;
};

} // namespace eh
