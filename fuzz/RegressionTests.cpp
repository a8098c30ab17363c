// Every input that once broke a fuzz target is kept in regressions/<target>/ and replayed here by
// the normal build, without libFuzzer. A target aborts on a broken promise, so a regression that
// comes back fails this test with the target's message after the file's name.
#include "InstallTarget.h"
#include "SceneTarget.h"
#include "ScriptTarget.h"
#include "SettingsTarget.h"
#include "StoreTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

using Target = void (*)(const std::uint8_t*, std::size_t);

/// The regression files of `target`, in name order; a target without any has no folder yet.
std::vector<fs::path> Regressions(const std::string& target)
{
    const fs::path folder = fs::path(EH_FUZZ_REGRESSIONS) / target;
    std::vector<fs::path> files;
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

int Replay(const std::string& target, Target run)
{
    EXPECT_TRUE(fs::is_directory(EH_FUZZ_REGRESSIONS)) << EH_FUZZ_REGRESSIONS;
    const std::vector<fs::path> files = Regressions(target);
    for (const fs::path& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        std::fprintf(stderr, "replaying %s\n", file.string().c_str());
        run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    return static_cast<int>(files.size());
}

TEST(FuzzRegressions, SceneLoaderKeepsItsPromisesOnEveryRegressionFile)
{
    const int replayed = Replay("scene", eh::fuzz::FuzzSceneText);
    RecordProperty("replayed", replayed);
}

TEST(FuzzRegressions, SceneLoadKeepsItsPromisesOnEveryRegressionFile)
{
    const int replayed = Replay("install", eh::fuzz::FuzzSceneInstall);
    RecordProperty("replayed", replayed);
}

TEST(FuzzRegressions, StoreReaderKeepsItsPromisesOnEveryRegressionFile)
{
    const int replayed = Replay("store", eh::fuzz::FuzzStoreFile);
    RecordProperty("replayed", replayed);
}

TEST(FuzzRegressions, SettingsKeepTheirPromisesOnEveryRegressionFile)
{
    const int replayed = Replay("settings", eh::fuzz::FuzzSettingsFile);
    RecordProperty("replayed", replayed);
}

TEST(FuzzRegressions, ScriptReaderKeepsItsPromisesOnEveryRegressionFile)
{
    const int replayed = Replay("script", eh::fuzz::FuzzScriptText);
    RecordProperty("replayed", replayed);
}

} // namespace
