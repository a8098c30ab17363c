#include "platform/store/Settings.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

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
        sink_ = Log::AddSink(
            [this](LogKind kind, std::string_view text)
            {
                if (kind == LogKind::Error)
                    errors_.emplace_back(text);
            });
    }
    ~SettingsTest() override
    {
        Log::RemoveSink(sink_);
        fs::remove_all(home_);
    }

    SettingsSources Sources()
    {
        SettingsSources sources;
        sources.environment = [this](const std::string& name) -> std::optional<std::string>
        {
            const auto found = environment_.find(name);
            if (found == environment_.end())
                return std::nullopt;
            return found->second;
        };
        return sources;
    }
    fs::path DefaultFile() const { return home_ / ".config" / "escape-house" / "settings.json"; }
    static void Write(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

    fs::path home_;
    std::map<std::string, std::string> environment_;
    std::vector<std::string> errors_;
    int sink_ = 0;
};

TEST_F(SettingsTest, DefaultsWithoutAFileHavePlaceholdersOfTheAccountForms)
{
    const Settings settings = LoadSettings(Sources());
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(settings.dataFolder, home_ / ".local/share/escape-house");
    EXPECT_EQ(settings.StoreFile(), home_ / ".local/share/escape-house/store.json");
    EXPECT_EQ(settings.AnalyticsFile(), home_ / ".local/share/escape-house/analytics.jsonl");
    EXPECT_NE(settings.ads.appId.find('~'), std::string::npos);
    EXPECT_NE(settings.ads.interstitialUnitId.find('/'), std::string::npos);
    EXPECT_NE(settings.ads.rewardedUnitId, settings.ads.interstitialUnitId);
    EXPECT_EQ(settings.ads.testDeviceId.size(), 32u);
    EXPECT_FALSE(fs::exists(settings.dataFolder)) << "the folder is made by the first save";
}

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
        if (c.settingsFile)
            Write(*c.settingsFile, "{}");
        EXPECT_EQ(LoadSettings(sources).dataFolder, c.dataFolder);
        EXPECT_EQ(SettingsFilePath(sources), c.file);
        for (const auto& entry : c.environment)
            environment_.erase(entry.first);
    }
    EXPECT_TRUE(errors_.empty());

    environment_.erase("HOME");
    EXPECT_TRUE(LoadSettings(Sources()).dataFolder.empty());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("No data folder"), std::string::npos);
}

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
    EXPECT_DOUBLE_EQ(settings.adsBehaviour.adDuration, 0.0);
    EXPECT_EQ(settings.adsBehaviour.seed, 9u);
    EXPECT_EQ(settings.analytics.gameKey, "file-game-key");
    EXPECT_EQ(settings.analytics.secretKey, "env-secret");
    EXPECT_EQ(settings.social.clientToken, "env-token");
    EXPECT_FALSE(settings.socialBehaviour.initSucceeds);
    EXPECT_EQ(settings.socialBehaviour.initFrames, 4);
    EXPECT_DOUBLE_EQ(settings.volumes.music, 0.25);
    EXPECT_DOUBLE_EQ(settings.volumes.effects, 1.0);
    EXPECT_DOUBLE_EQ(settings.volumes.interface, 0.0);
    EXPECT_DOUBLE_EQ(settings.volumes.ambience, 1.0) << "a file from before the ambience bus";
    EXPECT_EQ(settings.graphics, GraphicsTier::Medium);
}

TEST_F(SettingsTest, BadFileGivesOneErrorWithThePlaceAndAllDefaults)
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
        {"{\"adverts\": {}}", "\"adverts\""},
        {"{\"ads\": []}", "\"ads\""},
        {"{\"ads\": {\"fillRate\": 0.5, \"fillrate\": 1}}", "\"ads.fillrate\": unknown setting"},
        {"{\"ads\": {\"fillRate\": \"half\"}}", "\"ads.fillRate\": expected a number"},
        {"{\"ads\": {\"fillRate\": 1.5}}", "\"ads.fillRate\": expected a number from 0 to 1"},
        {"{\"ads\": {\"loadLatency\": -1}}", "\"ads.loadLatency\""},
        {"{\"ads\": {\"showFails\": 1}}", "\"ads.showFails\": expected true or false"},
        {"{\"ads\": {\"seed\": 1.5}}", "\"ads.seed\": expected a whole number"},
        {"{\"social\": {\"initFrames\": 0}}", "\"social.initFrames\""},
        {"{\"audio\": {\"effectsVolume\": 2}}",
         "\"audio.effectsVolume\": expected a number from 0 to 1"},
        {"{\"ads\": {\"appId\": \"no-tilde\"}}",
         "\"ads.appId\": expected publisher and application"},
        {"{\"ads\": {\"interstitialUnitId\": \"1~2\"}}", "\"ads.interstitialUnitId\""},
        {"{\"ads\": {\"testDeviceId\": \"ABC\"}}", "\"ads.testDeviceId\": expected 32 hexadecimal"},
        {"{\"analytics\": {\"gameKey\": \"\"}}", "\"analytics.gameKey\": expected non-empty text"},
        {"{\"ads\": {\"fillRate\": 1e400}}", "not valid JSON: it holds a number too large"},
        {"{\"ads\": {\"fillRate\": 0.5}, \"graphics\": \"ultra\"}",
         "\"graphics\": expected \"low\", \"medium\" or \"high\""},
        {"{\"graphics\": 2}", "\"graphics\": expected"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        errors_.clear();
        Write(DefaultFile(), c.text);
        const Settings settings = LoadSettings(Sources());
        EXPECT_DOUBLE_EQ(settings.adsBehaviour.fillRate, AdsBehaviour{}.fillRate);
        EXPECT_EQ(settings.ads.appId, AdsAccount{}.appId);
        EXPECT_EQ(settings.graphics, Settings{}.graphics);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(DefaultFile().string()), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(c.place), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find("using the default settings"), std::string::npos) << errors_[0];
    }
}

TEST_F(SettingsTest, ErrorsNeverShowAccountValues)
{
    Write(DefaultFile(), "{\"analytics\": {\"secretKey\": \"hush-hush-secret\" \"gameKey\": 1}}");
    environment_["ESCAPE_HOUSE_ADMOB_TEST_DEVICE_ID"] = "hush-hush-device";
    const Settings settings = LoadSettings(Sources());
    ASSERT_EQ(errors_.size(), 2u);
    for (const auto& error : errors_)
        EXPECT_EQ(error.find("hush-hush"), std::string::npos) << error;
    EXPECT_NE(errors_[1].find("ESCAPE_HOUSE_ADMOB_TEST_DEVICE_ID"), std::string::npos);
    EXPECT_EQ(settings.ads.testDeviceId, AdsAccount{}.testDeviceId);
}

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
    Write(DefaultFile(), R"({"ads": {"fillRate": 0.5}, "controls": {"invertLook": false}})");
    PlayerChoices choices;
    choices.controls.lookSensitivity = 1.7;
    choices.controls.invertLook = true;
    choices.controls.safeAreaMargin = 48.0;
    choices.volumes = {0.4, 0.6, 0.2};
    choices.graphics = GraphicsTier::Low;
    EXPECT_EQ(SaveChoices(DefaultFile(), choices), std::nullopt);

    const Settings settings = LoadSettings(Sources());
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(settings.file, DefaultFile());
    EXPECT_EQ(settings.Choices(), choices);
    EXPECT_DOUBLE_EQ(settings.adsBehaviour.fillRate, 0.5) << "another section survives the save";
}

TEST_F(SettingsTest, SavingCreatesAMissingFileAndItsFolder)
{
    PlayerChoices choices;
    choices.controls.invertLook = true;
    EXPECT_EQ(SaveChoices(DefaultFile(), choices), std::nullopt);
    EXPECT_TRUE(LoadSettings(Sources()).controls.invertLook);
}

TEST_F(SettingsTest, SavingLeavesADamagedFileAsItIsAndSaysWhich)
{
    const std::string damaged = R"({"ads": {"fillRate": 0.5)";
    Write(DefaultFile(), damaged);
    const auto error = SaveChoices(DefaultFile(), PlayerChoices{});
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(DefaultFile().string()), std::string::npos) << *error;
    std::ifstream in(DefaultFile(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

TEST_F(SettingsTest, ControlsOutOfRangeAreRefusedWithTheirPlace)
{
    Write(DefaultFile(), R"({"controls": {"lookSensitivity": 9}})");
    const Settings settings = LoadSettings(Sources());
    EXPECT_DOUBLE_EQ(settings.controls.lookSensitivity, 1.0);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("controls.lookSensitivity"), std::string::npos) << errors_[0];
}

} // namespace
