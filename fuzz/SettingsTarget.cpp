#include "SettingsTarget.h"

#include "FuzzCheck.h"
#include "platform/core/Log.h"
#include "platform/store/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace eh::fuzz
{
namespace
{
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A private folder for the settings file (in memory when /dev/shm is there: saves sync the
/// file) and the error lines logged.
struct SettingsWorld
{
    SettingsWorld()
    {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "eh-settings-fuzz-XXXXXX").string();
        Require(::mkdtemp(pattern.data()) != nullptr, "cannot make a folder in " + base.string());
        folder = pattern;
        file = folder / "settings.json";
        sink = Log::AddSink(
            [this](LogKind kind, std::string_view text)
            {
                if (kind == LogKind::Error)
                    errors.emplace_back(text);
            });
    }
    ~SettingsWorld()
    {
        Log::RemoveSink(sink);
        fs::remove_all(folder);
    }

    Settings Load()
    {
        errors.clear();
        SettingsSources sources;
        sources.settingsFile = file;
        sources.dataDir = folder;
        sources.environment = [](const std::string&) { return std::nullopt; };
        return LoadSettings(sources);
    }

    fs::path folder;
    fs::path file;
    std::vector<std::string> errors;
    int sink = 0;
};

/// Every setting besides the player's choices, which the save must keep as they were.
auto OtherSettings(const Settings& s)
{
    const AdsBehaviour& b = s.adsBehaviour;
    return std::make_tuple(
        s.ads.appId, s.ads.interstitialUnitId, s.ads.rewardedUnitId, s.ads.testDeviceId, b.fillRate,
        b.forceNoFill, b.initLatency, b.loadLatency, b.showFails, b.adDuration, b.rewardEarned,
        b.closeAutomatically, b.seed, s.analytics.gameKey, s.analytics.secretKey, s.social.appId,
        s.social.clientToken, s.socialBehaviour.initSucceeds, s.socialBehaviour.initFrames);
}

void RequireChoicesInRange(const PlayerChoices& c)
{
    const auto within = [](double value, double low, double high)
    { return value >= low && value <= high; };
    Require(within(c.controls.lookSensitivity, 0.2, 3.0) &&
                within(c.controls.safeAreaMargin, 0.0, 200.0) && within(c.volumes.music, 0, 1) &&
                within(c.volumes.effects, 0, 1) && within(c.volumes.interface, 0, 1),
            "the settings applied a value out of its range");
}

/// At most the named problems and one line counting the rest; each line plain and short.
void RequireBoundedLog(const SettingsWorld& world)
{
    Require(world.errors.size() <= 11, "one settings file logged more than eleven lines");
    for (const std::string& line : world.errors)
    {
        Require(line.size() <= world.file.string().size() + 400,
                "a settings error line is longer than its file name and 400 characters");
        Require(std::none_of(line.begin(), line.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
                "a settings error line holds a control character");
    }
}

/// Whether the read found no JSON object at all and used the defaults.
bool UsedTheDefaults(const std::vector<std::string>& errors)
{
    return std::any_of(errors.begin(), errors.end(),
                       [](const std::string& line)
                       { return line.ends_with("; using the default settings"); });
}
} // namespace

void FuzzSettingsFile(const std::uint8_t* data, std::size_t size)
{
    static SettingsWorld world;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(world.file, std::ios::binary | std::ios::trunc);
        out << bytes;
        Require(out.good(), "cannot write the input to " + world.file.string());
    }
    const Settings first = world.Load();
    RequireBoundedLog(world);
    RequireChoicesInRange(first.Choices());
    Require(ReadBytes(world.file) == bytes, "reading the settings changed their file");

    PlayerChoices choices = first.Choices();
    choices.controls.invertLook = !choices.controls.invertLook;
    const bool saved = !SaveChoices(world.file, choices);
    Require(saved != UsedTheDefaults(world.errors),
            "a JSON object failed to save, or something else saved");
    if (!saved)
    {
        Require(ReadBytes(world.file) == bytes, "a failed save changed the settings file");
        return;
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(world.folder))
        left.push_back(entry.path().filename().string());
    Require(left == std::vector<std::string>{"settings.json"}, "a save left a temporary file");

    const std::size_t firstErrors = world.errors.size();
    const Settings again = world.Load();
    Require(again.Choices() == choices, "the saved choices did not read back");
    Require(OtherSettings(again) == OtherSettings(first), "the save changed another setting");
    Require(world.errors.size() <= firstErrors, "the saved file has more problems than before");
    for (const std::string& line : world.errors)
        Require(line.find("unknown") == std::string::npos, "the save kept an unknown setting");
}

} // namespace eh::fuzz
