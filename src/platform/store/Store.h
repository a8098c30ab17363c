#pragma once

#include "platform/store/TextFile.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eh
{

/// The persistent integer store: values under text keys, kept in one JSON file.
///
/// Every change is saved at once, atomically: the file on disk always holds either the content
/// before a save or the content after it, even if the process dies halfway or the disk is full.
/// A damaged file (one that reads but holds no store, or is no regular file) is reported with
/// one error line naming it and the place, and reads as empty; it stays on disk untouched until
/// the first save, which first moves it aside as "<file>.damaged-<UTC time>".
///
/// A file the system fails to read (permission, too many open files, an I/O error) is no damage:
/// it may well hold the player's progress. It is read a second time; when that fails too, the
/// run plays from memory, starting empty, and never saves over the file; one error line says so.
///
/// Copies kept aside are offered back at every open: one that reads (mended by hand, or kept by
/// an older version after a read error) is merged into the store: a key the store lacks is taken,
/// and of a key in both the merge rule keeps the better value (by default the larger: a level
/// won only grows), so no level is ever lost. The merged store is saved and the copy removed. One
/// info line per copy says what became of it.
///
/// Without a file (tests, no data folder) the store lives in memory only.
///
/// Main thread only.
class Store
{
public:
    /// How the store reads its files; tests put failing readers in its place.
    using Reader = std::function<FileText(const std::filesystem::path&)>;

    /// Which of two values of `key` a merge keeps: the store's (`stored`) or the copy's (`kept`).
    using MergeRule = std::function<int(const std::string& key, int stored, int kept)>;

    /// An in-memory store; `Open` attaches it to a file.
    Store();
    explicit Store(Reader reader);

    /// Attaches the store to `file` and loads it, replacing what the store held. A missing file
    /// is an empty store; a damaged or unreadable one logs one error and is an empty store; copies
    /// kept aside are merged back (and the store saved) as the class comment says. An empty path
    /// detaches the store (in memory from then on). The folder is created on the first save.
    void Open(const std::filesystem::path& file);

    /// The rule for values that are better smaller, say; set before `Open`.
    void SetMergeRule(MergeRule rule) { mergeRule_ = std::move(rule); }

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
    /// Without a file it does nothing and succeeds; after a read error it writes nothing and fails
    /// without a word (the open said it once).
    [[nodiscard]] bool Save() const;

    /// The attached file, empty when in memory.
    const std::filesystem::path& File() const { return file_; }

private:
    void Load();
    /// Reads the file, once more after a system failure.
    FileText ReadWithRetry();
    /// Merges the copies kept aside that read again, saves and removes them.
    void TakeBackKeptCopies();
    /// Merges one readable copy; returns what it added ("Level 3, Tutorial 1"), empty for none.
    std::string Merge(const std::map<std::string, int>& kept);
    /// Moves the damaged file aside before it is overwritten; false (logged) when it cannot.
    bool KeepDamagedFile() const;

    Reader reader_;
    MergeRule mergeRule_ = [](const std::string&, int stored, int kept)
    { return std::max(stored, kept); };
    std::filesystem::path file_;
    std::map<std::string, int> values_;
    /// The file could not be read twice: this run never writes over it.
    bool unreadable_ = false;
    /// The file on disk is damaged and not yet moved aside. Save is const for its callers; the
    /// move aside happens once, on the first save.
    mutable bool damaged_ = false;
};

} // namespace eh
