#include "platform/store/Store.h"

#include "platform/core/Log.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>

namespace eh
{
namespace
{
// Narrows a JSON number to int without wrapping: 2147483647 passes, while 2147483648 and 3.0 give
// nothing.
std::optional<int> AsInt(const nlohmann::json& value)
{
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for them
    // too, so this test comes first; read as signed, a value above the 64-bit signed maximum would
    // turn negative.
    if (value.is_number_unsigned())
    {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(INT_MAX))
            return static_cast<int>(number);
        return std::nullopt;
    }
    if (value.is_number_integer())
    {
        const auto number = value.get<std::int64_t>();
        if (number >= INT_MIN && number <= INT_MAX)
            return static_cast<int>(number);
    }
    return std::nullopt;
}

/// Parses the store text; on damage returns nothing and says where in `place`.
std::optional<std::map<std::string, int>> ParseStore(const std::string& text, std::string& place)
{
    nlohmann::json document;
    try
    {
        document = nlohmann::json::parse(text);
    }
    catch (const nlohmann::json::parse_error& failure)
    {
        // The parser's byte position counts from 1, which is what DescribePlace expects.
        place = DescribePlace(text, failure.byte) + " (not valid JSON)";
        return std::nullopt;
    }
    catch (const nlohmann::json::out_of_range&)
    {
        // A number beyond any double ("1e400"); the parser gives no place for it.
        place = "a number too large to read (not valid JSON)";
        return std::nullopt;
    }
    if (!document.is_object())
    {
        place = "line 1, column 1 (expected an object of integers)";
        return std::nullopt;
    }
    std::map<std::string, int> values;
    for (const auto& [key, value] : document.items())
    {
        const auto number = AsInt(value);
        if (!number)
        {
            // One bad value rejects the whole document; the entries gathered so far are dropped
            // with the local map, so a half-read store never reaches the caller.
            place = "key \"" + key + "\" (expected an integer)";
            return std::nullopt;
        }
        values[key] = *number;
    }
    return values;
}

void ReportDamage(const std::filesystem::path& file, const std::string& why)
{
    Log::Error("Store file '" + file.string() + "' " + why + "; starting with an empty store");
}

std::string DamagedPrefix(const std::filesystem::path& file)
{
    return file.filename().string() + ".damaged-";
}

/// The copies kept aside beside `file`, in name order (oldest first).
std::vector<std::filesystem::path> KeptCopies(const std::filesystem::path& file)
{
    const std::string prefix = DamagedPrefix(file);
    std::vector<std::filesystem::path> copies;
    std::error_code error;
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (entry.path().filename().string().starts_with(prefix))
            copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

/// "store.json.damaged-20261225T063000Z", with "-2", "-3"... when that name is taken.
std::filesystem::path DamagedName(const std::filesystem::path& file)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = (file.parent_path() / DamagedPrefix(file)).string() + stamp;
    std::filesystem::path name = base;
    std::error_code error;
    for (int copy = 2; std::filesystem::symlink_status(name, error).type() !=
                       std::filesystem::file_type::not_found;
         ++copy)
        name = base + "-" + std::to_string(copy);
    return name;
}
} // namespace

Store::Store() : Store([](const std::filesystem::path& file) { return ReadFileText(file); }) {}

Store::Store(Reader reader) : reader_(std::move(reader)) {}

void Store::Open(const std::filesystem::path& file)
{
    file_ = file;
    values_.clear();
    damaged_ = false;
    unreadable_ = false;
    if (file_.empty())
        return;
    RemoveStaleTemporaries(file_);
    Load();
    TakeBackKeptCopies();
}

FileText Store::ReadWithRetry()
{
    FileText read = reader_(file_);
    if (read.systemError == 0)
        return read;
    // Too many open files, a busy device: such faults often pass at once.
    FileText again = reader_(file_);
    if (again.systemError == 0)
        Log::Info("Store file '" + file_.string() + "' could not be read (" + read.error +
                  "); it read on the second try");
    return again;
}

void Store::Load()
{
    const FileText read = ReadWithRetry();
    if (read.systemError != 0)
    {
        unreadable_ = true;
        Log::Error("Store file '" + file_.string() + "' cannot be read (" + read.error +
                   ", twice); playing from memory: this run starts with an empty store and "
                   "saves nothing over the file");
        return;
    }
    switch (read.result)
    {
    case ReadResult::Missing:
        return;
    case ReadResult::Failed:
        damaged_ = true;
        ReportDamage(file_, "cannot be read (" + read.error + ")");
        return;
    case ReadResult::Read:
        break;
    }
    std::string place;
    if (auto values = ParseStore(read.text, place))
        values_ = std::move(*values);
    else
    {
        damaged_ = true;
        ReportDamage(file_, "is damaged at " + place);
    }
}

std::string Store::Merge(const std::map<std::string, int>& kept)
{
    std::string added;
    for (const auto& [key, value] : kept)
    {
        const auto found = values_.find(key);
        const int better = found == values_.end() ? value : mergeRule_(key, found->second, value);
        if (found != values_.end() && better == found->second)
            continue;
        values_[key] = better;
        added += (added.empty() ? "" : ", ") + ShownName(key) + " " + std::to_string(better);
    }
    return added;
}

void Store::TakeBackKeptCopies()
{
    std::vector<std::pair<std::filesystem::path, std::string>> taken;
    bool changed = false;
    for (const std::filesystem::path& copy : KeptCopies(file_))
    {
        const std::string named =
            "Store file '" + file_.string() + "': the copy kept aside as '" + copy.string() + "' ";
        const FileText read = reader_(copy);
        std::string place;
        const auto values =
            read.result == ReadResult::Read ? ParseStore(read.text, place) : std::nullopt;
        if (!values)
        {
            Log::Info(named +
                      (read.result == ReadResult::Read ? "is damaged at " + place
                                                       : "cannot be read (" + read.error + ")") +
                      "; it stays as it is, to be mended by hand");
            continue;
        }
        const std::string added = Merge(*values);
        changed = changed || !added.empty();
        taken.emplace_back(copy, named + (added.empty() ? "holds nothing the store lacks"
                                                        : "reads again: took back " + added));
    }
    if (taken.empty())
        return;
    // The copies go once what they hold is safe in the store file.
    const bool kept = !unreadable_ && (!changed || Save());
    for (const auto& [copy, line] : taken)
    {
        std::error_code error;
        const bool removed = kept && std::filesystem::remove(copy, error);
        Log::Info(line +
                  (removed ? "; the copy is removed" : "; the copy stays for the next start"));
    }
}

bool Store::KeepDamagedFile() const
{
    const std::filesystem::path aside = DamagedName(file_);
    const bool moved = ::rename(file_.c_str(), aside.c_str()) == 0;
    // errno is meaningful only after a failed rename. ENOENT counts as success here, so the save
    // goes on and writes a new file.
    if (!moved && errno == ENOENT)
    {
        damaged_ = false; // gone already: nothing left to keep
        return true;
    }
    if (!moved)
    {
        Log::Error("Store file '" + file_.string() + "' could not be saved: cannot keep the " +
                   "damaged file as '" + aside.string() + "' (" + std::strerror(errno) +
                   "); the damaged file is kept as it is");
        // damaged_ stays set, so the next save tries the move again before it writes.
        return false;
    }
    damaged_ = false;
    Log::Info("Store file '" + file_.string() + "' was damaged; kept as '" + aside.string() + "'");
    return true;
}

int Store::GetInt(const std::string& key, int defaultValue) const
{
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

void Store::SetInt(const std::string& key, int value)
{
    values_[key] = value;
    (void)Save();
}

bool Store::HasKey(const std::string& key) const
{
    return values_.contains(key);
}

void Store::DeleteKey(const std::string& key)
{
    // erase returns the number of entries removed; an absent key changes nothing, so the file is
    // not rewritten.
    if (values_.erase(key) > 0)
        (void)Save();
}

bool Store::Save() const
{
    if (file_.empty())
        return true;
    if (unreadable_)
        return false;
    if (damaged_ && !KeepDamagedFile())
        return false;
    const nlohmann::json document(values_);
    const auto failure = WriteFileAtomically(file_, document.dump(2) + "\n");
    if (!failure)
        return true;
    if (failure->replaced)
        Log::Error("Store file '" + file_.string() + "' saved; the folder could not be synced (" +
                   failure->step + "), so a power cut may still undo the save");
    else
        Log::Error("Store file '" + file_.string() + "' could not be saved: " + failure->step +
                   "; the previous file is kept");
    return false;
}

} // namespace eh
