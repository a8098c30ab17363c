#include "platform/scene/SceneWatcher.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

using namespace eh;

namespace
{

/// A running scene from a scratch folder (a scene that includes a room), watched for edits.
class SceneWatcherTest : public test::EngineFixture
{
protected:
    SceneWatcherTest()
        : folder_(std::filesystem::temp_directory_path() /
                  ("eh-watch-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
    {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Write("manifest.json", R"({"scenes": [{"name": "Lounge", "file": "Lounge.json"}]})");
        Write("Lounge.json", Lounge(R"({"name": "Lamp"})"));
        Write("room.json", R"({"objects": [{"name": "Rug"}]})");
        std::vector<SceneProblem> problems;
        catalog_ = SceneCatalog::Read(folder_, problems);
        EXPECT_TRUE(catalog_) << (problems.empty() ? "" : problems.front().Text());
        catalog_->Attach(GetEngine());
        EXPECT_TRUE(GetEngine().Scenes().LoadSceneNow(0));
        watcher_.emplace(*catalog_, 1);
        Frame(); // the watcher takes the files as they are
    }
    ~SceneWatcherTest() override { std::filesystem::remove_all(folder_); }

    static std::string Lounge(const std::string& extra)
    {
        return R"({"include": ["room.json"], "objects": [
            {"name": "Player", "tag": "Player", "position": [0, 0, 0]}, )" +
               extra + "]}";
    }
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder_ / name) << text;
    }
    /// One frame with the watcher's look first, as the front ends run it; true on a reload.
    bool Frame()
    {
        const bool reloaded = watcher_->Poll(GetEngine());
        Step(1);
        return reloaded;
    }
    SceneObject* Find(const std::string& name) { return GetEngine().Scenes().Active().Find(name); }

    std::filesystem::path folder_;
    std::optional<SceneCatalog> catalog_;
    std::optional<SceneWatcher> watcher_;
};

TEST_F(SceneWatcherTest, AnEditedSceneOrIncludeReloadsAndThePlayerKeepsItsPlace)
{
    Find("Player")->GetTransform().SetPosition({1.5f, 0.0f, -2.0f});
    EXPECT_FALSE(Frame()) << "nothing changed";

    Write("Lounge.json", Lounge(R"({"name": "Lamp"}, {"name": "Clock"})"));
    EXPECT_TRUE(Frame());
    ASSERT_NE(Find("Clock"), nullptr) << "the edit took effect";
    EXPECT_EQ(Find("Player")->GetTransform().Position(), glm::vec3(1.5f, 0.0f, -2.0f))
        << "the player stays where it was, not at the file's origin";
    EXPECT_FALSE(Frame()) << "one edit, one reload";

    Write("room.json", R"({"objects": [{"name": "Rug"}, {"name": "Sofa"}]})");
    EXPECT_TRUE(Frame());
    EXPECT_NE(Find("Sofa"), nullptr) << "an included file is watched too";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SceneWatcherTest, ASceneThatFailsTheCheckIsRefusedAndTheOldOneGoesOn)
{
    Write("Lounge.json",
          Lounge(R"({"name": "Lamp", "components": [{"component": "NoSuchThing"}]})"));
    EXPECT_FALSE(Frame());
    EXPECT_NE(Find("Lamp"), nullptr) << "the running scene goes on";
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_NE(Errors()[0].find("NoSuchThing"), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[1].find("was refused: 1 problem; the running scene goes on"),
              std::string::npos)
        << Errors()[1];
    EXPECT_FALSE(Frame()) << "refused once, not every frame";

    Write("Lounge.json", Lounge(R"({"name": "Lamp"}, {"name": "Mended"})"));
    EXPECT_TRUE(Frame());
    EXPECT_NE(Find("Mended"), nullptr);
}

} // namespace
