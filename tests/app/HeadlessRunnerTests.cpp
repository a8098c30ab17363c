#include "app/Commands.h"

#include "GameTypes.h"
#include "platform/core/Log.h"
#include "platform/libs/AnalyticsLibrary.h"
#include "platform/scene/Registry.h"
#include "support/CaseNames.h"

#include <fstream>
#include <gmock/gmock.h>
#include <sstream>

using namespace eh;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace
{

/// Says when it wakes and starts, and what it is asked to say or report.
class Announcer : public Component
{
public:
    void Wake() override { Log::Info("woke " + Object().name); }
    void Start() override { Log::Info("started " + Object().name); }
    // Logged as an error so that its lines, such as "error says hello", stand apart from the
    // "info" lines of waking and starting.
    void Say(std::string text) { Log::Error("says " + text); }
    void Report(std::string event)
    {
        // Nothing else in the test scenes starts the library, so it is started here, ahead of the
        // event.
        AnalyticsLibrary::Get().Initialize();
        AnalyticsLibrary::Get().NewDesignEvent(event);
    }

    void Advertise(std::string placement)
    {
        AnalyticsLibrary::Get().Initialize();
        AnalyticsLibrary::Get().NewAdEvent(AdAction::Loaded, AdType::RewardedVideo, "admob",
                                           placement);
    }

    using Self = Announcer;
    // A script's "operation" is looked up by name, so an operation has to be listed here before a
    // step can call it.
    static void Describe(TypeBuilder<Self>& t) { t.EH_OP(Say).EH_OP(Report).EH_OP(Advertise); }
};

class HeadlessRunTest : public ::testing::Test
{
protected:
    HeadlessRunTest()
        : folder_(std::filesystem::temp_directory_path() /
                  ("eh-run-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
    {
        RegisterAllTypes();
        // The registry outlives the fixture, which is built anew for each test, so the type is
        // added only the first time.
        if (!Registry::Get().Of<Announcer>())
            Registry::Get().Add<Announcer>("Announcer");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // The order in the manifest gives the scene numbers: Menu is 0 and Level is 1, the number
        // that `--start` takes.
        Write("manifest.json", R"({"scenes": [{"name": "Menu", "file": "menu.json"},
                                              {"name": "Level", "file": "level.json"}]})");
        Write("menu.json",
              R"({"objects": [{"name": "Services", "components": [{"component": "Announcer"}]}]})");
        Write("level.json",
              R"({"objects": [{"name": "Hall", "components": [{"component": "Announcer"}]}]})");
        Write("settings.json", "{}");
    }
    ~HeadlessRunTest() override { std::filesystem::remove_all(folder_); }

    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(folder_ / name) << text;
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    /// `escape-house run` with the test scenes, settings and data folder, then `extra`.
    int Run(std::vector<std::string> extra)
    {
        // Some tests run the command twice; without clearing, the second result would still hold
        // the first one's text.
        out_.str("");
        err_.str("");
        std::vector<std::string> args = {"--scenes",   folder_.string(),
                                         "--settings", Path("settings.json"),
                                         "--data-dir", Path("data")};
        args.insert(args.end(), extra.begin(), extra.end());
        return app::RunCommand(args, out_, err_);
    }

    std::filesystem::path folder_;
    std::ostringstream out_;
    std::ostringstream err_;
};

// The frame 7 step is written first but acts last, since steps go by when they are due. A step
// acts before its frame moves the clock, so at frame 7 the time is still 6/60 = 0.100. The step at
// 0.01 s is not yet due before frame 1, at time 0, and so acts before frame 2, at 0.017.
TEST_F(HeadlessRunTest, PrintsEventsFrameByFrameWithTheLevelAfterSceneZero)
{
    Write("script.json", R"({"steps": [
        {"frame": 7, "do": "call", "path": "Hall", "operation": "Say", "argument": "hello"},
        {"time": 0.01, "do": "call", "path": "Services", "operation": "Report",
         "argument": "Level1started"}]})");
    ASSERT_EQ(Run({"--start", "1", "--frames", "8", "--script", Path("script.json")}), 0)
        << err_.str();
    EXPECT_EQ(out_.str(), "0 0.000 scene 0 Menu\n"
                          "0 0.000 info woke Services\n"
                          "1 0.017 info started Services\n"
                          "2 0.017 design Level1started\n"
                          "5 0.083 scene 1 Level\n"
                          "5 0.083 info woke Hall\n"
                          "6 0.100 info started Hall\n"
                          "7 0.100 error says hello\n");
    EXPECT_THAT(err_.str(), IsEmpty());

    // The second run shares the process and the data folder with the first, so state left behind
    // in either would show up as a difference.
    const std::string first = out_.str();
    ASSERT_EQ(Run({"--start", "1", "--frames", "8", "--script", Path("script.json")}), 0);
    EXPECT_EQ(out_.str(), first);
}

TEST_F(HeadlessRunTest, AdvertisementEventsNameTheUnitNotItsIdentifier)
{
    // The settings file is empty, so the account keeps its default values and this is the
    // identifier that the run knows as its rewarded unit. The output has to show the field's name
    // in its place.
    const std::string unit = AdsAccount{}.rewardedUnitId;
    Write("script.json", R"({"steps": [{"frame": 2, "do": "call", "path": "Services",
                                        "operation": "Advertise", "argument": ")" +
                             unit + R"("}]})");
    ASSERT_EQ(Run({"--frames", "2", "--script", Path("script.json")}), 0) << err_.str();
    EXPECT_THAT(out_.str(), HasSubstr("2 0.017 ad loaded rewarded_video admob rewardedUnitId\n"));
    EXPECT_THAT(out_.str(), Not(HasSubstr(unit)));
}

TEST_F(HeadlessRunTest, SecondsCountFixedFrames)
{
    Write("script.json", R"({"steps": [{"time": 0.5, "do": "call", "path": "Services",
                                        "operation": "Say", "argument": "half"}]})");
    ASSERT_EQ(Run({"--seconds", "0.5", "--script", Path("script.json")}), 0);
    // 0.5 s is 30 frames; a step at 0.5 s is due before frame 31, which never runs.
    EXPECT_THAT(out_.str(), Not(HasSubstr("half")));
    // 0.52 s is 31.2 frames, so frame 31 does run. The step acts before it, when 30 frames have
    // passed, which gives "31 0.500".
    ASSERT_EQ(Run({"--seconds", "0.52", "--script", Path("script.json")}), 0);
    EXPECT_THAT(out_.str(), HasSubstr("31 0.500 error says half\n"));
}

TEST_F(HeadlessRunTest, StepsThatCannotActAreErrorLines)
{
    Write("script.json", R"({"steps": [{"frame": 2, "do": "tap", "path": "Nowhere"}]})");
    // A step that fails is reported in the output and leaves the status at 0, so a script's
    // mistakes have to be looked for in the text.
    ASSERT_EQ(Run({"--frames", "2", "--script", Path("script.json")}), 0);
    EXPECT_THAT(out_.str(),
                HasSubstr("2 0.017 error script steps[0] (tap): 'Nowhere' names nothing\n"));
}

TEST_F(HeadlessRunTest, BrokenStartSceneFailsTheRun)
{
    // This replaces the level written by the fixture; the menu stays sound, so the run gets as far
    // as frame 5, where the level is loaded.
    Write("level.json",
          R"({"objects": [{"name": "Hall", "components": [{"component": "Nope"}]}]})");
    // Unlike a failed step, a start scene that cannot be loaded makes the whole run fail.
    EXPECT_EQ(Run({"--start", "1", "--frames", "10"}), 1);
    EXPECT_THAT(out_.str(), HasSubstr("5 0.083 error " + Path("level.json") +
                                      ": Hall: Nope: unknown component type\n"));
}

// The arguments to add to a sound command line, and a part of the message they must bring.
struct BadLine
{
    std::vector<std::string> args;
    const char* message;
};

// The fixture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadCommandLineTest : public HeadlessRunTest, public ::testing::WithParamInterface<BadLine>
{
};

TEST_P(BadCommandLineTest, IsRefusedOnStandardErrorWithStatusTwo)
{
    EXPECT_EQ(Run(GetParam().args), 2);
    // Empty output shows that the command line was refused before scene 0 was loaded.
    EXPECT_THAT(out_.str(), IsEmpty());
    EXPECT_THAT(err_.str(), ::testing::StartsWith("escape-house run: "));
    EXPECT_THAT(err_.str(), HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLineTest,
    ::testing::Values(
        BadLine{{"--bogus", "1"}, "unknown option --bogus"},
        BadLine{{"--frames"}, "--frames needs a value"},
        BadLine{{"--frames", "ten"}, "--frames needs a whole number from 0 to"},
        BadLine{{"--seconds", "-1"}, "--seconds needs a number from 0 to"},
        BadLine{{"--seconds", "1", "--frames", "60"}, "give --seconds or --frames, not both"},
        BadLine{{"--start", "2"}, "has scenes 0 to 1"},
        BadLine{{"--start", "1", "--frames", "5"}, "a level start needs more than 5 frames"},
        BadLine{{"level1"}, "unexpected argument 'level1'"}),
    [](const auto& info) { return eh::test::ArgumentsName(info.param.args); });

// The script is read before the first scene is loaded, so there is not even a "scene 0" line. The
// status is 1 because the command line itself was well formed.
TEST_F(HeadlessRunTest, UnreadableInputFilesStopBeforeRunning)
{
    EXPECT_EQ(Run({"--script", Path("missing.json")}), 1);
    EXPECT_THAT(err_.str(), HasSubstr(Path("missing.json") + ": no such file"));
    EXPECT_THAT(out_.str(), IsEmpty());
}

} // namespace
