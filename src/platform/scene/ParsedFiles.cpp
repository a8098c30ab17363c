/*
 * Keeps recent parse trees in one store for the whole process, with a mutex that each access
 * takes. KeepParsed appends at the back and drops from the front, while FindParsed leaves the
 * order alone, so a tree's age counts from when it was kept, not last used. Trees are shared, so a
 * caller still holding one keeps it alive after it is dropped.
 */
#include "platform/scene/ParsedFiles.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>

namespace eh::scene_json
{
namespace
{
struct Parsed
{
    std::filesystem::path file;
    std::string text;
    std::shared_ptr<const Json> tree;
};

struct Kept
{
    std::mutex mutex;
    std::deque<Parsed> files; ///< the newest last
    // Sum of the text sizes in files, without the trees; every insertion and removal must adjust
    // it.
    std::size_t bytes = 0;
};

Kept& Store()
{
    static Kept kept;
    return kept;
}
} // namespace

std::shared_ptr<const Json> FindParsed(const std::filesystem::path& file, std::string_view text)
{
    Kept& kept = Store();
    const std::lock_guard lock(kept.mutex);
    const auto found = std::find_if(kept.files.begin(), kept.files.end(),
                                    [&](const Parsed& parsed)
                                    { return parsed.file == file && parsed.text == text; });
    return found == kept.files.end() ? nullptr : found->tree;
}

void KeepParsed(const std::filesystem::path& file, std::string_view text,
                std::shared_ptr<const Json> tree)
{
    // Such a text could never fit, and the loop below would empty the store trying.
    if (text.size() > kMaxParsedBytes)
    {
        return;
    }
    Kept& kept = Store();
    const std::lock_guard lock(kept.mutex);
    // One tree per file: an edited file replaces what its old text gave.
    for (auto it = kept.files.begin(); it != kept.files.end();)
    {
        if (it->file == file)
        {
            kept.bytes -= it->text.size();
            it = kept.files.erase(it);
        }
        else
        {
            ++it;
        }
    }
    // Room is made before adding: with 16 files kept, the oldest goes and the new one is the 16th
    // again.
    while (!kept.files.empty() &&
           (kept.files.size() >= kMaxParsedFiles || kept.bytes + text.size() > kMaxParsedBytes))
    {
        kept.bytes -= kept.files.front().text.size();
        kept.files.pop_front();
    }
    kept.bytes += text.size();
    kept.files.push_back(Parsed{file, std::string(text), std::move(tree)});
}

void ForgetParsed()
{
    Kept& kept = Store();
    const std::lock_guard lock(kept.mutex);
    kept.files.clear();
    kept.bytes = 0;
}

} // namespace eh::scene_json
