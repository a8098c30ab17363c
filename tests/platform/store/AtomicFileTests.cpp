#include "platform/store/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

TEST(AtomicFileTest, AStartRemovesTheTemporariesOfKilledSavesButNotOfALiveOne)
{
    std::string pattern = (fs::temp_directory_path() / "eh-atomic-XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());
    const fs::path file = folder / "settings.json";
    struct Case
    {
        std::string name;
        bool stays;
    };
    const std::string live = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    const std::vector<Case> cases = {
        {".settings.json.tmp-Ab12Cd", false},               // an older version's name
        {".settings.json.tmp-4194305-123456", false},       // beyond any process id
        {".settings.json.tmp-" + self + "-123456", false},  // this process saves nothing yet
        {".settings.json.tmp-" + live + "-123456", true},   // a live process may be saving
        {".settings.json.tmp-" + live + "x-123456", false}, // not a process id
        {".other.json.tmp-Ab12Cd", true},                   // another file's
        {"settings.json.damaged-20270101T000000Z", true},
    };
    for (const Case& c : cases)
        std::ofstream(folder / c.name) << "{}";
    eh::RemoveStaleTemporaries(file);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(folder / c.name), c.stays) << c.name;

    // A save's own file is complete before it has a name, and only the file is left.
    for (const Case& c : cases)
        fs::remove(folder / c.name);
    EXPECT_EQ(eh::WriteFileAtomically(file, "{\"a\": 1}\n"), std::nullopt);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"settings.json"});
    fs::remove_all(folder);
}

} // namespace
