/*
 * Checks how the game's data folder is chosen from the path of the binary. An installed share
 * folder wins if it holds a scenes directory, and otherwise the source tree is used. The fixture
 * builds a throwaway prefix on disk for each test, and the last test looks up the path of the real
 * running binary.
 */
#include "platform/core/DataRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace eh;

namespace
{

/// A scratch folder with an installed-looking prefix: bin/escape-house and, when asked, the
/// share/escape-house folder with or without its scenes.
class DataRootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests running at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() /
                ("eh-data-root-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix" / "bin");
        std::ofstream(Binary()) << "";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path Binary() const { return root_ / "prefix" / "bin" / "escape-house"; }
    fs::path Share() const { return root_ / "prefix" / "share" / "escape-house"; }
    fs::path SourceTree() const { return root_ / "source"; }

    fs::path root_;
};

TEST_F(DataRootTest, InstalledScenesBesideTheBinaryWin)
{
    fs::create_directories(Share() / "scenes");
    EXPECT_EQ(ChooseDataRoot(Binary(), SourceTree()), Share());
}

TEST_F(DataRootTest, TheSourceTreeServesWhenNothingUsableIsInstalled)
{
    enum class Installed
    {
        Nothing,
        ShareWithoutScenes,
        ScenesAsAFile,
    };
    struct Case
    {
        const char* what;
        Installed installed;
    };
    for (const Case& c : {Case{"no share folder", Installed::Nothing},
                          Case{"a share folder without scenes", Installed::ShareWithoutScenes},
                          Case{"scenes that is a file", Installed::ScenesAsAFile}})
    {
        SCOPED_TRACE(c.what);
        // The cases share one prefix, so each starts by clearing what the one before it created.
        fs::remove_all(root_ / "prefix" / "share");
        if (c.installed != Installed::Nothing)
            fs::create_directories(Share());
        // The name exists but is no directory, so a bare existence check would wrongly pick the
        // share folder.
        if (c.installed == Installed::ScenesAsAFile)
            std::ofstream(Share() / "scenes") << "";
        EXPECT_EQ(ChooseDataRoot(Binary(), SourceTree()), SourceTree());
    }
}

TEST(DataRoot, TheRunningBinaryIsFound)
{
    const fs::path self = ExecutablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(fs::is_regular_file(self));
    // Tied to the name of this test program; renaming it means changing this line.
    EXPECT_EQ(self.filename(), "platform_core_tests");
}

} // namespace
