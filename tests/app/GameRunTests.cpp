// The shipped scenes played headless: the menu into level 1 and on to level 2 after a win, a
// capture that ends in the lose panel, and walking with the movement stick.
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "drivers/HeadlessRunner.h"

#include "GameTypes.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/libs/AnalyticsLibrary.h"
#include "platform/libs/Libraries.h"
#include "platform/scene/SceneCatalog.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Joystick.h"

#include <fstream>
#include <gmock/gmock.h>
#include <regex>
#include <sstream>

using namespace eh;
using ::testing::HasSubstr;

namespace
{

// Each test works in a folder of its own under the system's temporary directory, named after the
// test, so the store saved by one game cannot change what another test sees.
class GameRunTest : public ::testing::Test
{
protected:
    GameRunTest()
        : folder_(std::filesystem::temp_directory_path() /
                  ("eh-game-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
    {
        // Scene files name their component types as text, so the types have to be registered
        // before a scene is loaded.
        RegisterAllTypes();
        // The destructor does not run if a test run is killed, so leftovers are cleared here too;
        // an old store would otherwise carry progress into this test.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "data");
    }
    ~GameRunTest() override { std::filesystem::remove_all(folder_); }

    /// Runs `escape-house run` over the game's scenes with `script`; returns standard output.
    std::string Run(const std::string& script, std::vector<std::string> extra)
    {
        const std::filesystem::path file = folder_ / "script.json";
        // The stream is a temporary, destroyed at the end of this statement, so the script is
        // flushed and closed before the command reads it.
        std::ofstream(file) << script;
        std::vector<std::string> args = {"--script", file.string(), "--data-dir",
                                         (folder_ / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        // EXPECT is used because ASSERT can only return from a void function; after a failure the
        // output so far still goes back to the caller.
        EXPECT_EQ(app::RunCommand(args, out, err), 0) << err.str();
        return out.str();
    }

    /// Sets `engine` up with the game's scenes, settings and store as `run` does; loads nothing.
    void PrepareShippedGame(Engine& engine)
    {
        std::vector<SceneProblem> problems;
        const auto catalog = SceneCatalog::Read(app::DefaultScenesFolder(), problems);
        ASSERT_TRUE(catalog.has_value());
        SettingsSources sources;
        sources.dataDir = folder_ / "data";
        app::PrepareGame(engine, *catalog, LoadSettings(sources), nullptr);
    }

    /// The game time of the first output line containing `text`, or -1.
    static double TimeOf(const std::string& output, const std::string& text)
    {
        std::istringstream lines(output);
        std::string line;
        while (std::getline(lines, line))
        {
            if (line.find(text) != std::string::npos)
            {
                std::istringstream fields(line);
                long frame = 0;
                double time = -1.0;
                // An output line starts with its frame and its time: "5 0.083 scene 1 Level" gives
                // 0.083. If the first field is not a number, the time stays at -1, as if no line
                // had matched.
                fields >> frame >> time;
                return time;
            }
        }
        return -1.0;
    }

    std::filesystem::path folder_;
};

TEST_F(GameRunTest, TheMenuOpensLevelOneAndAWinLeadsToLevelTwo)
{
    // Activating the win panel at 2.0 s stands for winning, so the test does not have to play the
    // level through. The tap on its button follows half a second later, and the 6 s run leaves
    // room for the 1.5 s before level 2 loads.
    const std::string output = Run(R"({"steps": [
        {"time": 0.3, "do": "tap", "path": "Canvas/MainPanel/PlayButton"},
        {"time": 0.6, "do": "tap", "path": "Canvas/LevelSelectPanel/Level1Button"},
        {"time": 2.0, "do": "activate", "path": "Canvas/LevelWinPannel"},
        {"time": 2.5, "do": "tap", "path": "Canvas/LevelWinPannel/NextButton"}]})",
                                   {"--seconds", "6"});
    EXPECT_THAT(output, HasSubstr(" scene 1 Level1\n"));
    EXPECT_THAT(output, HasSubstr(" design Level1started\n"));
    EXPECT_THAT(output, HasSubstr(" design Level Win1\n"));
    const double tapped = TimeOf(output, "design iAd:Show");
    const double loaded = TimeOf(output, "scene 2 Level2");
    // A missing line has the time -1, so this shows that the line was printed before its time is
    // used in the difference.
    ASSERT_GT(tapped, 0.0) << output;
    // The tolerance of 0.02 s is a little over one frame of 1/60 s, so the load may fall one frame
    // early or late.
    EXPECT_NEAR(loaded - tapped, 1.5, 0.02) << output;

    std::ifstream store(folder_ / "data" / "store.json");
    std::stringstream text;
    text << store.rdbuf();
    // The \b keeps a longer number, such as 10 or 12, from passing as level 1.
    EXPECT_TRUE(std::regex_search(text.str(), std::regex(R"("Level"\s*:\s*1\b)"))) << text.str();
}

TEST_F(GameRunTest, ACaptureReleasesTheEnemyAndLosesTheLevel)
{
    const std::string output = Run(
        R"({"steps": [{"time": 1.0, "do": "call", "path": "Systems/Level", "operation": "WrongOptionSelected"}]})",
        {"--start", "1", "--seconds", "20"});
    const double scream = TimeOf(output, "Scream Sound Played");
    const double lost = TimeOf(output, "design Level Lose1");
    // The call comes at 1.0 s and the enemy waits 2 s, so a scream at or before 3.0 s would mean
    // that the wait was skipped.
    ASSERT_GT(scream, 3.0) << "the enemy waits 2 s, then walks to the player\n" << output;
    // This also catches a missing lose line, whose time of -1 is less than that of any scream that
    // passed the check above.
    EXPECT_GE(lost, scream);
    EXPECT_LT(lost, 15.0);
}

TEST_F(GameRunTest, AnalyticsHasStartedWhenTheAdvertisingServiceReportsItsStart)
{
    // The analytics library is shared by the whole process, so an earlier test may have started
    // it; without the reset this test could pass for that reason alone.
    ResetLibraries();
    Engine engine;
    PrepareShippedGame(engine);
    int adsStarts = 0;
    bool analyticsStarted = false;
    // The sink reads the library's state at the moment the line is logged. A check after the frame
    // would also pass if analytics started later in that frame.
    const int sink = Log::AddSink(
        [&](LogKind, std::string_view text)
        {
            if (text == "ZQ >> Init Ads Manager")
            {
                ++adsStarts;
                analyticsStarted = AnalyticsLibrary::Get().IsInitialized();
            }
        });
    ASSERT_TRUE(engine.Scenes().LoadSceneNow(0));
    engine.Frame(1.0f / 60.0f);
    Log::RemoveSink(sink);

    // A second such line would overwrite the recorded state, so the flag means something only if
    // there was exactly one.
    ASSERT_EQ(adsStarts, 1);
    EXPECT_TRUE(analyticsStarted) << "\"AdMob:Init\" would reach a library not yet started";
}

TEST_F(GameRunTest, TheReadmesSampleOutputIsWhatItsCommandPrints)
{
    std::ifstream file(app::DefaultScenesFolder().parent_path() / "README.md");
    std::stringstream text;
    text << file.rdbuf();
    std::smatch sample;
    // The matches hold iterators into this string, so it needs a name and must outlive them.
    const std::string readme = text.str();
    // The first group takes the arguments after "./play run", the second the whole fenced block up
    // to its closing backticks. Rewording "prints:" or the blank line after it in the README
    // breaks the match.
    ASSERT_TRUE(std::regex_search(readme, sample,
                                  std::regex("`\\./play run ([^`]*)` prints:\n\n```\n([^`]*)```")))
        << "the README's sample of `run`";

    std::vector<std::string> args;
    // The arguments are split at white space with no regard for quotes, so the README's command
    // cannot use an argument that contains a space.
    std::istringstream words(sample[1].str());
    for (std::string word; words >> word;)
        args.push_back(word);
    args.insert(args.end(), {"--data-dir", (folder_ / "data").string()});
    std::ostringstream out, err;
    ASSERT_EQ(app::RunCommand(args, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), sample[2].str());
}

TEST_F(GameRunTest, TheMovementStickWalksThePlayerAtWalkingSpeed)
{
    Engine engine;
    PrepareShippedGame(engine);
    ASSERT_TRUE(engine.Scenes().LoadSceneNow(0));
    // Scene 0 gets its service frames before the level is loaded, as in a run that starts at a
    // level.
    for (uint64_t frame = 0; frame < app::kServiceFrames; ++frame)
        engine.Frame(1.0f / 60.0f);
    engine.Scenes().LoadScene(1);
    engine.Frame(1.0f / 60.0f);
    for (int frame = 0; frame < 30; ++frame)
        engine.Frame(1.0f / 60.0f);

    SceneObject* player = engine.Scenes().FindWithTag("Player");
    auto* stick =
        engine.Scenes().Active().Find("Canvas/GameplayPanel/MoveStick")->GetComponent<Joystick>();
    ASSERT_TRUE(player && stick);
    const glm::vec3 start = player->GetTransform().Position();
    const glm::vec3 forward = player->GetTransform().Forward();
    stick->SetInput({0.0f, 1.0f});
    for (int frame = 0; frame < 120; ++frame)
        engine.Frame(1.0f / 60.0f);
    const glm::vec3 moved = player->GetTransform().Position() - start;
    // The forward direction is flattened and made unit length again, so a tilted player does not
    // shorten the measured walk. 120 frames of 1/60 s are 2 s, which at 1.5 units a second makes 3
    // units.
    EXPECT_NEAR(glm::dot(moved, glm::normalize(glm::vec3(forward.x, 0, forward.z))), 1.5f * 2.0f,
                0.4f);
    EXPECT_NEAR(player->GetTransform().Position().y, -1.08f, 1e-3f) << "level 1's fixed height";
}

} // namespace
