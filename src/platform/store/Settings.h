#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace eh
{

// Account values belong to the game's accounts at the outside services. They are never printed
// or logged: these types have no stream output, and error lines name keys, never values.

/// The advertising network account: application id ("publisher~application"), the two unit ids
/// ("publisher/unit") and the id of the developer's test device (32 hexadecimal digits).
struct AdsAccount
{
    std::string appId = "0000000000000000~0000000000";
    std::string interstitialUnitId = "0000000000000000/0000000001";
    std::string rewardedUnitId = "0000000000000000/0000000002";
    std::string testDeviceId = "00000000000000000000000000000000";
};

/// The analytics service account.
struct AnalyticsAccount
{
    std::string gameKey = "00000000000000000000000000000000";
    std::string secretKey = "0000000000000000000000000000000000000000";
};

/// The social network account.
struct SocialAccount
{
    std::string appId = "000000000000000";
    std::string clientToken = "00000000000000000000000000000000";
};

/// How the advertising stand-in behaves. Times are in library seconds (see AdsLibrary's clock).
struct AdsBehaviour
{
    /// Share of loads that get an advertisement, 0 to 1; drawn from a generator seeded by `seed`.
    double fillRate = 1.0;
    /// Every load fails with "no fill", whatever the fill rate.
    bool forceNoFill = false;
    double initLatency = 0.5;
    double loadLatency = 1.0;
    /// Every show fails (the failed-to-show event follows instead of opening).
    bool showFails = false;
    /// How long a shown advertisement stays on screen.
    double adDuration = 5.0;
    /// Whether watching a rewarded advertisement to its end earns the reward.
    bool rewardEarned = true;
    /// Headless runs and tests: the advertisement closes by itself after its duration. Otherwise it
    /// waits for the close control (AdsLibrary::CloseShownAd) once the duration has passed.
    bool closeAutomatically = true;
    std::uint64_t seed = 1;
};

/// How the social-network stand-in behaves.
struct SocialBehaviour
{
    bool initSucceeds = true;
    /// Frames between the initialise call and its completion callback (at least 1).
    int initFrames = 1;
};

/// The player's volumes of the three sound buses, 0 to 1 (the master volume is `--volume`).
struct Volumes
{
    double music = 1.0;
    double effects = 1.0;
    double interface = 1.0;

    bool operator==(const Volumes&) const = default;
};

/// The player's own choices of control and layout, changed in the settings panel.
struct ControlSettings
{
    /// Multiplies the look stick's speed, 0.2 to 3.
    double lookSensitivity = 1.0;
    /// Pushing the look stick up looks down.
    bool invertLook = false;
    /// Kept clear of the screen's edges for notches and rounded corners, 0 to 200 reference pixels.
    double safeAreaMargin = 0.0;

    bool operator==(const ControlSettings&) const = default;
};

/// How much of the renderer's work a device can afford (see the desktop renderer).
enum class GraphicsTier
{
    Low,
    Medium,
    High
};

/// "low", "medium" or "high" as a tier, or nothing.
std::optional<GraphicsTier> ParseGraphicsTier(const std::string& text);
/// The tier's name as the settings file and the command line write it.
const char* GraphicsTierName(GraphicsTier tier);

/// What the player changes in the settings panel: the settings file's "controls" and "audio"
/// sections and its "graphics" key.
struct PlayerChoices
{
    ControlSettings controls;
    Volumes volumes;
    GraphicsTier graphics = GraphicsTier::High;

    bool operator==(const PlayerChoices&) const = default;
};

struct Settings
{
    /// Where the store and the analytics event file live; empty: nowhere (in memory only).
    std::filesystem::path dataFolder;
    AdsAccount ads;
    AnalyticsAccount analytics;
    SocialAccount social;
    AdsBehaviour adsBehaviour;
    /// The game's social start-up answers after about a second, like a network round trip.
    SocialBehaviour socialBehaviour{true, 60};
    Volumes volumes;
    ControlSettings controls;
    /// The settings file these came from (or would have, had it existed); the player's changes
    /// are saved there. Empty when there is none.
    std::filesystem::path file;
    GraphicsTier graphics = GraphicsTier::High;

    /// The persistent store's file in the data folder (empty without a data folder).
    std::filesystem::path StoreFile() const;
    /// The analytics event file in the data folder (empty without a data folder).
    std::filesystem::path AnalyticsFile() const;
    PlayerChoices Choices() const { return {controls, volumes, graphics}; }
};

/// Where settings come from besides the defaults: command-line options and the environment.
struct SettingsSources
{
    /// `--data-dir DIR`.
    std::optional<std::filesystem::path> dataDir;
    /// `--settings FILE`; a missing file given here is an error, a missing default file is not.
    std::optional<std::filesystem::path> settingsFile;
    /// Looks up an environment variable; the process environment by default (tests inject one).
    std::function<std::optional<std::string>(const std::string&)> environment;
};

/// Resolves the settings, each later source overriding the earlier:
/// 1. the defaults above;
/// 2. the settings file: `--settings FILE`, else `$XDG_CONFIG_HOME/escape-house/settings.json`,
///    else `~/.config/escape-house/settings.json`. It is a JSON object with the sections
///    "ads" (appId, interstitialUnitId, rewardedUnitId, testDeviceId, fillRate, forceNoFill,
///    initLatency, loadLatency, showFails, adDuration, rewardEarned, closeAutomatically, seed),
///    "analytics" (gameKey, secretKey), "social" (appId, clientToken, initSucceeds, initFrames)
///    "audio" (musicVolume, effectsVolume, interfaceVolume)
///    and "controls" (lookSensitivity, invertLook, safeAreaMargin),
///    and "graphics": "low", "medium" or "high"; every key is optional;
/// 3. the environment, for the account values:
///    ESCAPE_HOUSE_ADMOB_APP_ID, ESCAPE_HOUSE_ADMOB_INTERSTITIAL_ID,
///    ESCAPE_HOUSE_ADMOB_REWARDED_ID, ESCAPE_HOUSE_ADMOB_TEST_DEVICE_ID,
///    ESCAPE_HOUSE_ANALYTICS_GAME_KEY, ESCAPE_HOUSE_ANALYTICS_SECRET_KEY,
///    ESCAPE_HOUSE_SOCIAL_APP_ID, ESCAPE_HOUSE_SOCIAL_CLIENT_TOKEN.
/// A settings file that cannot be read or is not JSON gives one error line naming the file and the
/// place, and none of its values are used. Otherwise it is read section by section and key by
/// key: each unknown section or key, and each value of the wrong kind or out of its range, gives
/// one error line naming the file and its path ("ads.seeed"), and the rest of the file applies.
/// Temporary files that a killed save left beside the file are removed first.
/// A malformed environment value gives one error line naming the variable and is ignored.
/// The data folder is `--data-dir`, else `$XDG_DATA_HOME/escape-house`, else
/// `~/.local/share/escape-house`; it is not created here (the store creates it on its first save).
/// Main thread (it logs).
[[nodiscard]] Settings LoadSettings(const SettingsSources& sources);

/// Writes `choices` into the "controls" and "audio" sections and the "graphics" key of the
/// settings file `file`, keeping every other setting the game knows as it was and leaving out the
/// ones it does not know (one info line names them); a missing file is created. A symbolic link
/// is written through: the file it names gets the settings, the link stays. A file that holds no
/// readable JSON object is left untouched and the save fails: the player's other settings are
/// never lost. Returns the error line naming the file, or nothing on success. Main thread.
[[nodiscard]] std::optional<std::string> SaveChoices(const std::filesystem::path& file,
                                                     const PlayerChoices& choices);

/// The settings file that LoadSettings reads for `sources` (empty when there is no home folder).
std::filesystem::path SettingsFilePath(const SettingsSources& sources);

} // namespace eh
