#include "platform/core/DataRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace eh;

namespace
{

/// A scratch folder with an installed-looking prefix (bin/escape-house, and when asked the data
/// folder with or without its scenes), a build tree holding a binary, and a source tree.
class DataRootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() /
                ("eh-data-root-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix" / "games");
        fs::create_directories(BuildTree());
        fs::create_directories(SourceTree() / "scenes");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path Prefix() const { return root_ / "prefix"; }
    fs::path BuildTree() const { return root_ / "build"; }
    fs::path SourceTree() const { return root_ / "source"; }

    fs::path root_;
};

TEST_F(DataRootTest, AnInstalledBinaryFindsItsDataAtTheConfiguredPathInAnyLayout)
{
    struct Layout
    {
        const char* bin;
        const char* binToData;
        const char* data;
    };
    for (const Layout& layout :
         {Layout{"bin", "../share/escape-house", "share/escape-house"},
          Layout{"games", "../share/games/escape-house", "share/games/escape-house"},
          Layout{"lib/x/bin", "../../../opt/eh", "opt/eh"}})
    {
        SCOPED_TRACE(layout.bin);
        fs::create_directories(Prefix() / layout.data / "scenes");
        const DataRootChoice choice = ChooseDataRoot(Prefix() / layout.bin / "escape-house",
                                                     layout.binToData, BuildTree(), SourceTree());
        EXPECT_EQ(choice.folder, Prefix() / layout.data);
        EXPECT_EQ(choice.how, "installed");
    }
}

TEST_F(DataRootTest, OnlyABuildTreeBinaryFallsBackToTheSourceTree)
{
    struct Case
    {
        const char* what;
        fs::path binary;
        bool scenesAsAFile;
        const char* how;
    };
    const fs::path installed = Prefix() / "games" / "escape-house";
    for (const Case& c :
         {Case{"a build-tree binary", BuildTree() / "escape-house", false, "build tree"},
          Case{"a test binary deeper in the build tree", BuildTree() / "tests" / "app" / "t", false,
               "build tree"},
          Case{"an installed binary without its data", installed, false, "missing"},
          Case{"an installed binary whose scenes are a file", installed, true, "missing"}})
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(Prefix() / "share");
        if (c.scenesAsAFile)
        {
            fs::create_directories(Prefix() / "share" / "games" / "escape-house");
            std::ofstream(Prefix() / "share" / "games" / "escape-house" / "scenes") << "";
        }
        const DataRootChoice choice =
            ChooseDataRoot(c.binary, "../share/games/escape-house", BuildTree(), SourceTree());
        EXPECT_EQ(choice.how, c.how);
        EXPECT_EQ(choice.folder, c.how == std::string("build tree")
                                     ? SourceTree()
                                     : Prefix() / "share" / "games" / "escape-house");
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
