#include "platform/store/DurableCopy.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

// The browser keeps the page's files in memory; their lasting copies live in the page's local
// storage under "escape-house:" and the path, and page.js puts them back before the game starts.
// Local storage rather than IndexedDB: its write is synchronous and whole, so a save reports
// success only once the browser holds it, and a reload at any moment finds the old value or the
// new one.
namespace eh
{
namespace
{
// Null when kept, else the reason (malloc'ed).
EM_JS(char*, eh_keep_copy, (const char* path, const char* contents, int length), {
    const text = UTF8ToString(contents, length);
    let reason;
    try
    {
        if (!Module.ehStorage)
            reason = "the browser keeps no storage for this page";
        else
            Module.ehStorage.setItem("escape-house:" + UTF8ToString(path), text);
    }
    catch (error)
    {
        reason = "the browser's storage refused the save (" + error.name + ")";
    }
    if (!reason)
        return 0;
    const size = lengthBytesUTF8(reason) + 1;
    const out = _malloc(size);
    stringToUTF8(reason, out, size);
    return out;
});
} // namespace

std::optional<std::string> KeepDurableCopy(const std::filesystem::path& file,
                                           std::string_view contents)
{
    const std::string path = file.lexically_normal().string();
    char* reason = eh_keep_copy(path.c_str(), contents.data(), static_cast<int>(contents.size()));
    if (!reason)
        return std::nullopt;
    std::string text(reason);
    std::free(reason);
    return text;
}

} // namespace eh
