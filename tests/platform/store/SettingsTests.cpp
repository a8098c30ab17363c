#include "platform/store/Settings.h"

#include "platform/core/Log.h"
#include "platform/store/PlayerSettings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace eh;
namespace fs = std::filesystem;

namespace
{

class SettingsTest : public ::testing::Test
{
protected:
    SettingsTest()
    {
        std::string pattern = (fs::temp_directory_path() / "eh-settings-XXXXXX").string();
        home_ = ::mkdtemp(pattern.data());
        environment_["HOME"] = home_.string();
        sink_ = Log::AddSink([this](LogKind kind, std::string_view text)
                             { (kind == LogKind::Error ? errors_ : infos_).emplace_back(text); });
    }
    ~SettingsTest() override
    {
        Log::RemoveSink(sink_);
        fs::remove_all(home_);
    }

    // Returns sources with no options set, so paths come from the environment map. The lookup
    // reads the map at call time and holds a pointer to the fixture: later edits to the map are
    // seen, and the sources must not outlive the test.
    SettingsSources Sources()
    {
        SettingsSources sources;
        sources.environment = [this](const std::string& name) -> std::optional<std::string>
        {
            // A name that is absent gives nullopt, while one set to an empty text gives that text,
            // so the two cases stay distinct.
            const auto found = environment_.find(name);
            if (found == environment_.end())
                return std::nullopt;
            return found->second;
        };
        return sources;
    }
    // Holds only while XDG_CONFIG_HOME is unset and no settings file is named in the options.
    fs::path DefaultFile() const { return home_ / ".config" / "escape-house" / "settings.json"; }
    static void Write(const fs::path& file, const std::string& text)
    {
        // The default file lies two folders below the temporary home, and opening a stream does
        // not create folders. Truncating lets a test write the same file repeatedly.
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

    fs::path home_;
    std::map<std::string, std::string> environment_;
    std::vector<std::string> errors_;
    std::vector<std::string> infos_;
    int sink_ = 0;
};

TEST_F(SettingsTest, DefaultsWithoutAFileHavePlaceholdersOfTheAccountForms)
{
    const Settings settings = LoadSettings(Sources());
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(settings.dataFolder, home_ / ".local/share/escape-house");
    EXPECT_EQ(settings.StoreFile(), home_ / ".local/share/escape-house/store.json");
    EXPECT_EQ(settings.AnalyticsFile(), home_ / ".local/share/escape-house/analytics.jsonl");
    // The two kinds of ad id differ in their separator: a tilde in the application id, a slash in
    // a unit id. The defaults must keep these forms, since the same forms are demanded of values
    // from the file.
    EXPECT_NE(settings.ads.appId.find('~'), std::string::npos);
    EXPECT_NE(settings.ads.interstitialUnitId.find('/'), std::string::npos);
    EXPECT_NE(settings.ads.rewardedUnitId, settings.ads.interstitialUnitId);
    EXPECT_EQ(settings.ads.testDeviceId.size(), 32u);
    EXPECT_FALSE(fs::exists(settings.dataFolder)) << "the folder is made by the first save";
}

// Each case gives the environment and options on the left and the two expected paths on the right.
// An option beats an XDG variable, which beats HOME; a relative or empty XDG value counts as
// unset.
TEST_F(SettingsTest, DataFolderAndSettingsFileFollowOptionsThenXdgThenHome)
{
    struct Case
    {
        const char* what;
        std::map<std::string, std::string> environment;
        std::optional<fs::path> dataDir;
        std::optional<fs::path> settingsFile;
        fs::path dataFolder;
        fs::path file;
    };
    const fs::path home = home_;
    const std::vector<Case> cases = {
        {"home",
         {},
         {},
         {},
         home / ".local/share/escape-house",
         home / ".config/escape-house/settings.json"},
        {"xdg",
         {{"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "/config"}},
         {},
         {},
         "/data/escape-house",
         "/config/escape-house/settings.json"},
        {"relative xdg is ignored",
         {{"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", ""}},
         {},
         {},
         home / ".local/share/escape-house",
         home / ".config/escape-house/settings.json"},
        {"options win",
         {{"XDG_DATA_HOME", "/data"}},
         fs::path("/mine"),
         home / "my.json",
         "/mine",
         home / "my.json"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const auto& [name, value] : c.environment)
            environment_[name] = value;
        SettingsSources sources = Sources();
        sources.dataDir = c.dataDir;
        sources.settingsFile = c.settingsFile;
        // A file named by an option must exist, or loading would log an error and break the check
        // after the loop. An empty object is valid and changes no setting.
        if (c.settingsFile)
            Write(*c.settingsFile, "{}");
        EXPECT_EQ(LoadSettings(sources).dataFolder, c.dataFolder);
        EXPECT_EQ(SettingsFilePath(sources), c.file);
        // Removes this case's variables so that the next one starts with HOME alone; the home and
        // option cases rely on it.
        for (const auto& entry : c.environment)
            environment_.erase(entry.first);
    }
    EXPECT_TRUE(errors_.empty());

    // Without HOME, XDG variables or options there is nothing to build a data folder from. Loading
    // then leaves it empty and logs one error instead of failing.
    environment_.erase("HOME");
    EXPECT_TRUE(LoadSettings(Sources()).dataFolder.empty());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("No data folder"), std::string::npos);
}

// Values come from three layers: the environment wins over the file, and the file over the
// defaults. The application id is in both and ends as 999~888, the rewarded unit is only in the
// file, and the interstitial unit is in neither and keeps its default.
TEST_F(SettingsTest, FileSetsValuesAndTheEnvironmentOverridesAccountValues)
{
    Write(DefaultFile(), R"({
  "ads": {"appId": "111~222", "rewardedUnitId": "111/333", "fillRate": 0.25,
          "forceNoFill": true, "adDuration": 0, "seed": 9},
  "analytics": {"gameKey": "file-game-key"},
  "social": {"clientToken": "file-token", "initSucceeds": false, "initFrames": 4},
  "audio": {"musicVolume": 0.25, "interfaceVolume": 0},
  "graphics": "medium"
})");
    environment_["ESCAPE_HOUSE_ADMOB_APP_ID"] = "999~888";
    environment_["ESCAPE_HOUSE_ANALYTICS_SECRET_KEY"] = "env-secret";
    environment_["ESCAPE_HOUSE_SOCIAL_CLIENT_TOKEN"] = "env-token";

    const Settings settings = LoadSettings(Sources());
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(settings.ads.appId, "999~888");
    EXPECT_EQ(settings.ads.rewardedUnitId, "111/333");
    EXPECT_EQ(settings.ads.interstitialUnitId, AdsAccount{}.interstitialUnitId);
    EXPECT_DOUBLE_EQ(settings.adsBehaviour.fillRate, 0.25);
    EXPECT_TRUE(settings.adsBehaviour.forceNoFill);
    // Zero is a real value here and for the interface volume below, not a sign that the setting is
    // missing.
    EXPECT_DOUBLE_EQ(settings.adsBehaviour.adDuration, 0.0);
    EXPECT_EQ(settings.adsBehaviour.seed, 9u);
    EXPECT_EQ(settings.analytics.gameKey, "file-game-key");
    EXPECT_EQ(settings.analytics.secretKey, "env-secret");
    EXPECT_EQ(settings.social.clientToken, "env-token");
    EXPECT_FALSE(settings.socialBehaviour.initSucceeds);
    EXPECT_EQ(settings.socialBehaviour.initFrames, 4);
    EXPECT_DOUBLE_EQ(settings.volumes.music, 0.25);
    // The file's audio section leaves this out, so a section given in part keeps the defaults for
    // the rest.
    EXPECT_DOUBLE_EQ(settings.volumes.effects, 1.0);
    EXPECT_DOUBLE_EQ(settings.volumes.interface, 0.0);
    EXPECT_EQ(settings.graphics, GraphicsTier::Medium);
}

TEST_F(SettingsTest, AFileThatIsNoJsonObjectGivesOneErrorWithThePlaceAndAllDefaults)
{
    struct Case
    {
        std::string text;
        std::string place;
    };
    const std::vector<Case> cases = {
        {"{\n  \"ads\": {\"fillRate\": 0.5,\n    \"adDuration\" 3}\n}", "line 3, column 18"},
        {"{\"ads\": {\"fillRate\": 0.5", "line 1, column 25"},
        {"[]", "at the top"},
        {"\"graphics\"", "at the top"},
        {"{\"ads\": {\"fillRate\": 1e400}}", "not valid JSON: it holds a number too large"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        errors_.clear();
        Write(DefaultFile(), c.text);
        const Settings settings = LoadSettings(Sources());
        EXPECT_DOUBLE_EQ(settings.adsBehaviour.fillRate, AdsBehaviour{}.fillRate);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(DefaultFile().string()), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(c.place), std::string::npos) << errors_[0];
    }
}

TEST_F(SettingsTest, APartThatCannotBeReadIsNamedByItsPathAndTheRestApplies)
{
    struct Case
    {
        std::string text;
        std::string place;
        std::function<bool(const Settings&)> restApplied;
    };
    const auto lowGraphics = [](const Settings& s) { return s.graphics == GraphicsTier::Low; };
    const auto halfFill = [](const Settings& s) { return s.adsBehaviour.fillRate == 0.5; };
    const auto quietMusic = [](const Settings& s) { return s.volumes.music == 0.25; };
    const std::vector<Case> cases = {
        {R"({"ads": {"seeed": 3, "fillRate": 0.5}, "graphics": "low"})",
         "\"ads.seeed\": unknown setting", halfFill},
        {R"({"adverts": {}, "graphics": "low"})", "\"adverts\": unknown section", lowGraphics},
        {R"({"ads": [], "graphics": "low"})", "\"ads\": expected an object", lowGraphics},
        {R"({"ads": {"fillRate": 0.5, "fillrate": 1}})", "\"ads.fillrate\": unknown setting",
         halfFill},
        {R"({"ads": {"fillRate": "half"}, "graphics": "low"})",
         "\"ads.fillRate\": expected a number", lowGraphics},
        {R"({"ads": {"fillRate": 1.5}, "graphics": "low"})",
         "\"ads.fillRate\": expected a number from 0 to 1", lowGraphics},
        {R"({"ads": {"loadLatency": -1, "fillRate": 0.5}})", "\"ads.loadLatency\"", halfFill},
        {R"({"ads": {"showFails": 1, "fillRate": 0.5}})",
         "\"ads.showFails\": expected true or false", halfFill},
        {R"({"ads": {"seed": 1.5, "fillRate": 0.5}})", "\"ads.seed\": expected a whole number",
         halfFill},
        {R"({"social": {"initFrames": 0}, "graphics": "low"})", "\"social.initFrames\"",
         lowGraphics},
        {R"({"audio": {"effectsVolume": 2, "musicVolume": 0.25}})",
         "\"audio.effectsVolume\": expected a number from 0 to 1", quietMusic},
        {R"({"ads": {"appId": "no-tilde", "fillRate": 0.5}})",
         "\"ads.appId\": expected publisher and application", halfFill},
        {R"({"ads": {"interstitialUnitId": "1~2"}, "graphics": "low"})",
         "\"ads.interstitialUnitId\"", lowGraphics},
        {R"({"ads": {"testDeviceId": "ABC", "fillRate": 0.5}})",
         "\"ads.testDeviceId\": expected 32 hexadecimal", halfFill},
        {R"({"analytics": {"gameKey": ""}, "graphics": "low"})",
         "\"analytics.gameKey\": expected non-empty text", lowGraphics},
        {R"({"ads": {"fillRate": 0.5}, "graphics": "ultra"})",
         "\"graphics\": expected \"low\", \"medium\" or \"high\"", halfFill},
        {R"({"graphics": 2, "audio": {"musicVolume": 0.25}})", "\"graphics\": expected",
         quietMusic},
        {R"({"controls": {"lookSensitivity": 9}, "graphics": "low"})",
         "\"controls.lookSensitivity\"", lowGraphics},
        // Control characters and long names from the file are not written to the log as they are.
        {"{\"ads\": {\"s\\u001b[2Jd\": 1}, \"graphics\": \"low\"}", "\"ads.s?[2Jd\"", lowGraphics},
        {"{\"" + std::string(5000, 'k') + "\": 1, \"graphics\": \"low\"}",
         "\"" + std::string(60, 'k') + "...\"", lowGraphics},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 80));
        errors_.clear();
        Write(DefaultFile(), c.text);
        const Settings settings = LoadSettings(Sources());
        EXPECT_TRUE(c.restApplied(settings));
        EXPECT_EQ(settings.ads.appId, AdsAccount{}.appId);
        EXPECT_EQ(settings.controls.lookSensitivity, ControlSettings{}.lookSensitivity);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(DefaultFile().string()), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find("at " + c.place), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find("the rest of the file applies"), std::string::npos) << errors_[0];
    }
}

TEST_F(SettingsTest, AFileFullOfBadKeysNamesTheFirstTenAndCountsTheRest)
{
    std::string text = R"({"graphics": "low", "ads": {)";
    for (int i = 0; i < 25; ++i)
        text += (i ? ", " : "") + std::string("\"k") + std::to_string(i) + "\": 1";
    Write(DefaultFile(), text + "}}");
    EXPECT_EQ(LoadSettings(Sources()).graphics, GraphicsTier::Low);
    ASSERT_EQ(errors_.size(), 11u);
    EXPECT_NE(errors_[10].find("15 more settings"), std::string::npos) << errors_[10];
}

TEST_F(SettingsTest, ErrorsNeverShowAccountValues)
{
    // The comma missing after the secret puts the syntax error right beside it, so a message that
    // quoted the nearby text would reveal it.
    Write(DefaultFile(), "{\"analytics\": {\"secretKey\": \"hush-hush-secret\" \"gameKey\": 1}}");
    // Not 32 hexadecimal characters, so it is refused as well. That error may name the variable
    // but not its value, and the default id stays.
    environment_["ESCAPE_HOUSE_ADMOB_TEST_DEVICE_ID"] = "hush-hush-device";
    const Settings settings = LoadSettings(Sources());
    ASSERT_EQ(errors_.size(), 2u);
    for (const auto& error : errors_)
        EXPECT_EQ(error.find("hush-hush"), std::string::npos) << error;
    EXPECT_NE(errors_[1].find("ESCAPE_HOUSE_ADMOB_TEST_DEVICE_ID"), std::string::npos);
    EXPECT_EQ(settings.ads.testDeviceId, AdsAccount{}.testDeviceId);
}

// A player who has never saved has no file at the default path, so that stays silent. A path given
// as an option is a request, and its absence is reported.
TEST_F(SettingsTest, MissingFileIsAnErrorOnlyWhenNamedOnTheCommandLine)
{
    (void)LoadSettings(Sources());
    EXPECT_TRUE(errors_.empty());

    SettingsSources named = Sources();
    named.settingsFile = home_ / "absent.json";
    (void)LoadSettings(named);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("absent.json' does not exist"), std::string::npos) << errors_[0];
}

TEST_F(SettingsTest, SavedChoicesAreReadAtTheNextStartAndTheRestOfTheFileIsKept)
{
    // The file already holds a section that SaveChoices does not own and a control it must
    // replace: invertLook goes from false to true while fillRate stays at 0.5.
    Write(DefaultFile(), R"({"ads": {"fillRate": 0.5}, "controls": {"invertLook": false}})");
    PlayerChoices choices;
    choices.controls.lookSensitivity = 1.7;
    choices.controls.invertLook = true;
    choices.controls.safeAreaMargin = 48.0;
    choices.volumes = {0.4, 0.6, 0.2};
    choices.graphics = GraphicsTier::Low;
    // An empty result means success; on failure it holds the message.
    EXPECT_EQ(SaveChoices(DefaultFile(), choices), std::nullopt);

    const Settings settings = LoadSettings(Sources());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(settings.file, DefaultFile());
    EXPECT_EQ(settings.Choices(), choices);
    EXPECT_DOUBLE_EQ(settings.adsBehaviour.fillRate, 0.5) << "another section survives the save";
}

// The temporary home starts empty, so both the folders and the file have to be made by the save
// itself.
TEST_F(SettingsTest, SavingCreatesAMissingFileAndItsFolder)
{
    PlayerChoices choices;
    choices.controls.invertLook = true;
    EXPECT_EQ(SaveChoices(DefaultFile(), choices), std::nullopt);
    EXPECT_TRUE(LoadSettings(Sources()).controls.invertLook);
}

// A file that cannot be parsed cannot be merged with the new choices, and replacing it would lose
// the player's other settings. The save therefore gives up and returns an error naming the file.
TEST_F(SettingsTest, SavingLeavesADamagedFileAsItIsAndSaysWhich)
{
    const std::string damaged = R"({"ads": {"fillRate": 0.5)";
    Write(DefaultFile(), damaged);
    const auto error = SaveChoices(DefaultFile(), PlayerChoices{});
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(DefaultFile().string()), std::string::npos) << *error;
    // Read in binary to compare the bytes exactly as they were written.
    std::ifstream in(DefaultFile(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

// Unlike PlayerSettings::Change, which clamps, loading refuses an out-of-range value: 9 gives the
// default 1.0 and an error, not the nearest limit.
TEST_F(SettingsTest, ControlsOutOfRangeAreRefusedWithTheirPlace)
{
    Write(DefaultFile(), R"({"controls": {"lookSensitivity": 9}})");
    const Settings settings = LoadSettings(Sources());
    EXPECT_DOUBLE_EQ(settings.controls.lookSensitivity, 1.0);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("controls.lookSensitivity"), std::string::npos) << errors_[0];
}

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SettingsTest, AnUnknownKeyKeepsThePlayersChoicesOverARestart)
{
    Write(DefaultFile(), R"({"ads": {"seeed": 3, "appId": "111~222", "fillRate": 7},
                            "audio": {"musicVolume": 0.3}, "controls": {"invertLook": true}})");
    const Settings first = LoadSettings(Sources());
    EXPECT_EQ(errors_.size(), 2u) << "ads.seeed and ads.fillRate";
    EXPECT_DOUBLE_EQ(first.volumes.music, 0.3);
    EXPECT_TRUE(first.controls.invertLook);

    PlayerSettings::Use(first.Choices(), first.file);
    PlayerChoices changed = first.Choices();
    for (const double volume : {0.4, 0.5})
    {
        changed.volumes.effects = volume;
        PlayerSettings::Change(changed);
    }
    PlayerSettings::Use({}, {});
    EXPECT_EQ(errors_.size(), 2u) << "both saves succeed";
    ASSERT_EQ(infos_.size(), 1u) << "the dropped key is said once";
    EXPECT_NE(infos_[0].find("ads.seeed"), std::string::npos) << infos_[0];
    EXPECT_EQ(infos_[0].find("fillRate"), std::string::npos) << "a known key stays: " << infos_[0];

    errors_.clear();
    const Settings restart = LoadSettings(Sources());
    ASSERT_EQ(errors_.size(), 1u) << "only the known key's bad value is left to mend";
    EXPECT_NE(errors_[0].find("ads.fillRate"), std::string::npos) << errors_[0];
    EXPECT_EQ(restart.Choices(), changed);
    EXPECT_EQ(restart.ads.appId, "111~222") << "the account value is kept";
}

TEST_F(SettingsTest, ASymbolicLinkIsSavedThroughAndStays)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<fs::path, fs::path>> links; ///< link, what it names
        fs::path target;
        bool targetExists;
    };
    const fs::path dotfiles = home_ / "dotfiles";
    const fs::path config = DefaultFile().parent_path();
    const std::vector<Case> cases = {
        {"absolute",
         {{DefaultFile(), dotfiles / "a/settings.json"}},
         dotfiles / "a/settings.json",
         true},
        {"relative",
         {{DefaultFile(), "../../dotfiles/b/settings.json"}},
         dotfiles / "b/settings.json",
         true},
        {"chain",
         {{DefaultFile(), config / "middle.json"},
          {config / "middle.json", "../../dotfiles/c/settings.json"}},
         dotfiles / "c/settings.json",
         true},
        {"naming a file not made yet",
         {{DefaultFile(), dotfiles / "d/settings.json"}},
         dotfiles / "d/settings.json",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(config);
        fs::create_directories(config);
        for (const auto& [link, named] : c.links)
            fs::create_symlink(named, link);
        if (c.targetExists)
            Write(c.target, R"({"ads": {"fillRate": 0.5}})");
        PlayerChoices choices;
        choices.volumes.music = 0.2;
        EXPECT_EQ(SaveChoices(DefaultFile(), choices), std::nullopt);
        for (const auto& [link, named] : c.links)
            EXPECT_TRUE(fs::is_symlink(link)) << link;
        const Settings settings = LoadSettings(Sources());
        EXPECT_DOUBLE_EQ(settings.volumes.music, 0.2);
        EXPECT_DOUBLE_EQ(settings.adsBehaviour.fillRate, c.targetExists ? 0.5 : 1.0);
        EXPECT_EQ(Entries(c.target.parent_path()), std::vector<std::string>{"settings.json"})
            << "the target is saved, with no temporary file left beside it";
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// A save killed at any moment leaves the old or the new file; the account values in it never
// stay behind in a temporary file past the next start.
TEST_F(SettingsTest, KilledSavesLeaveNoTemporaryFileBehind)
{
    const std::string secret = "hush-hush-client-token";
    Write(DefaultFile(), R"({"social": {"clientToken": ")" + secret + R"("}})");
    std::mt19937 random(3);
    int leftWithTheSecret = 0;
    for (int round = 0; round < 200; ++round)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            PlayerChoices choices;
            for (int save = 0;; ++save)
            {
                choices.volumes.music = (save % 10) / 10.0;
                if (SaveChoices(DefaultFile(), choices))
                    std::_Exit(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child failed to save";
        for (const std::string& name : Entries(DefaultFile().parent_path()))
            leftWithTheSecret +=
                name != "settings.json" &&
                ReadText(DefaultFile().parent_path() / name).find(secret) != std::string::npos;

        errors_.clear();
        const Settings settings = LoadSettings(Sources());
        ASSERT_TRUE(errors_.empty()) << "round " << round << ": " << errors_.front();
        ASSERT_EQ(settings.social.clientToken, secret) << "round " << round;
        ASSERT_EQ(Entries(DefaultFile().parent_path()), std::vector<std::string>{"settings.json"})
            << "round " << round << ": the start removes what a killed save left";
    }
    // Written unnamed where the file system allows: only a kill in the tenth of a millisecond
    // between naming the complete file and renaming it leaves one (named from the start, about
    // a fifth of the kills did).
    RecordProperty("leftWithTheSecret", leftWithTheSecret);
    EXPECT_LE(leftWithTheSecret, 20);
}

} // namespace
