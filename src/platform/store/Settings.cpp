#include "platform/store/Settings.h"

#include "platform/core/Log.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/TextFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace eh
{
namespace
{
using Json = nlohmann::json;
/// Reads one value into the settings being built; returns what was expected when it does not fit.
using Reader = std::function<std::optional<std::string>(const Json&, Settings&)>;
/// Checks the form of a text value; returns what was expected when it does not fit.
using TextCheck = std::optional<std::string> (*)(const std::string&);

struct Field
{
    std::string name;
    Reader read;
};

struct Section
{
    std::string name;
    std::vector<Field> fields;
};

std::optional<std::string> AnyText(const std::string& text)
{
    if (text.empty())
        return "expected non-empty text";
    return std::nullopt;
}

bool JoinsTwoParts(const std::string& text, char separator)
{
    const auto at = text.find(separator);
    return at != std::string::npos && at > 0 && at + 1 < text.size() &&
           text.find(separator, at + 1) == std::string::npos;
}

std::optional<std::string> AppIdForm(const std::string& text)
{
    if (!JoinsTwoParts(text, '~'))
        return "expected publisher and application joined by '~'";
    return std::nullopt;
}

std::optional<std::string> UnitIdForm(const std::string& text)
{
    if (!JoinsTwoParts(text, '/'))
        return "expected publisher and unit joined by '/'";
    return std::nullopt;
}

std::optional<std::string> DeviceIdForm(const std::string& text)
{
    const bool hex = std::all_of(text.begin(), text.end(),
                                 [](unsigned char c) { return std::isxdigit(c) != 0; });
    if (text.size() != 32 || !hex)
        return "expected 32 hexadecimal digits";
    return std::nullopt;
}

template <class Member> Reader Text(Member member, TextCheck check)
{
    return [member, check](const Json& value, Settings& settings) -> std::optional<std::string>
    {
        if (!value.is_string())
            return "expected text";
        const auto text = value.get<std::string>();
        if (auto problem = check(text))
            return problem;
        member(settings) = text;
        return std::nullopt;
    };
}

template <class Member> Reader Number(Member member, double low, double high)
{
    return [member, low, high](const Json& value, Settings& settings) -> std::optional<std::string>
    {
        if (!value.is_number() || value.get<double>() < low || value.get<double>() > high)
        {
            std::ostringstream expected;
            expected << "expected a number from " << low << " to " << high;
            return expected.str();
        }
        const double number = value.get<double>();
        member(settings) = number;
        return std::nullopt;
    };
}

template <class Member> Reader Flag(Member member)
{
    return [member](const Json& value, Settings& settings) -> std::optional<std::string>
    {
        if (!value.is_boolean())
            return "expected true or false";
        member(settings) = value.get<bool>();
        return std::nullopt;
    };
}

template <class Member> Reader Whole(Member member, std::int64_t low, std::int64_t high)
{
    return [member, low, high](const Json& value, Settings& settings) -> std::optional<std::string>
    {
        const bool whole = value.is_number_integer() &&
                           !(value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX);
        if (!whole || value.get<std::int64_t>() < low || value.get<std::int64_t>() > high)
            return "expected a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high);
        member(settings) = static_cast<std::remove_reference_t<decltype(member(settings))>>(
            value.get<std::int64_t>());
        return std::nullopt;
    };
}

#define EH_MEMBER(path)                                                                            \
    [](Settings & s) -> auto&                                                                      \
    {                                                                                              \
        return s.path;                                                                             \
    }

constexpr double kLongest = 3600.0;

const std::vector<Section>& Sections()
{
    static const std::vector<Section> sections = {
        {"ads",
         {
             {"appId", Text(EH_MEMBER(ads.appId), AppIdForm)},
             {"interstitialUnitId", Text(EH_MEMBER(ads.interstitialUnitId), UnitIdForm)},
             {"rewardedUnitId", Text(EH_MEMBER(ads.rewardedUnitId), UnitIdForm)},
             {"testDeviceId", Text(EH_MEMBER(ads.testDeviceId), DeviceIdForm)},
             {"fillRate", Number(EH_MEMBER(adsBehaviour.fillRate), 0.0, 1.0)},
             {"forceNoFill", Flag(EH_MEMBER(adsBehaviour.forceNoFill))},
             {"initLatency", Number(EH_MEMBER(adsBehaviour.initLatency), 0.0, kLongest)},
             {"loadLatency", Number(EH_MEMBER(adsBehaviour.loadLatency), 0.0, kLongest)},
             {"showFails", Flag(EH_MEMBER(adsBehaviour.showFails))},
             {"adDuration", Number(EH_MEMBER(adsBehaviour.adDuration), 0.0, kLongest)},
             {"rewardEarned", Flag(EH_MEMBER(adsBehaviour.rewardEarned))},
             {"closeAutomatically", Flag(EH_MEMBER(adsBehaviour.closeAutomatically))},
             {"seed", Whole(EH_MEMBER(adsBehaviour.seed), 0, INT64_MAX)},
         }},
        {"analytics",
         {
             {"gameKey", Text(EH_MEMBER(analytics.gameKey), AnyText)},
             {"secretKey", Text(EH_MEMBER(analytics.secretKey), AnyText)},
         }},
        {"controls",
         {
             {"lookSensitivity", Number(EH_MEMBER(controls.lookSensitivity), 0.2, 3.0)},
             {"invertLook", Flag(EH_MEMBER(controls.invertLook))},
             {"safeAreaMargin", Number(EH_MEMBER(controls.safeAreaMargin), 0.0, 200.0)},
         }},
        {"social",
         {
             {"appId", Text(EH_MEMBER(social.appId), AnyText)},
             {"clientToken", Text(EH_MEMBER(social.clientToken), AnyText)},
             {"initSucceeds", Flag(EH_MEMBER(socialBehaviour.initSucceeds))},
             {"initFrames", Whole(EH_MEMBER(socialBehaviour.initFrames), 1, 100000)},
         }},
        {"audio",
         {
             {"musicVolume", Number(EH_MEMBER(volumes.music), 0.0, 1.0)},
             {"effectsVolume", Number(EH_MEMBER(volumes.effects), 0.0, 1.0)},
             {"interfaceVolume", Number(EH_MEMBER(volumes.interface), 0.0, 1.0)},
         }},
    };
    return sections;
}

struct EnvironmentValue
{
    const char* variable;
    std::string& (*member)(Settings&);
    TextCheck check;
};

const std::vector<EnvironmentValue>& EnvironmentValues()
{
    static const std::vector<EnvironmentValue> values = {
        {"ESCAPE_HOUSE_ADMOB_APP_ID", EH_MEMBER(ads.appId), AppIdForm},
        {"ESCAPE_HOUSE_ADMOB_INTERSTITIAL_ID", EH_MEMBER(ads.interstitialUnitId), UnitIdForm},
        {"ESCAPE_HOUSE_ADMOB_REWARDED_ID", EH_MEMBER(ads.rewardedUnitId), UnitIdForm},
        {"ESCAPE_HOUSE_ADMOB_TEST_DEVICE_ID", EH_MEMBER(ads.testDeviceId), DeviceIdForm},
        {"ESCAPE_HOUSE_ANALYTICS_GAME_KEY", EH_MEMBER(analytics.gameKey), AnyText},
        {"ESCAPE_HOUSE_ANALYTICS_SECRET_KEY", EH_MEMBER(analytics.secretKey), AnyText},
        {"ESCAPE_HOUSE_SOCIAL_APP_ID", EH_MEMBER(social.appId), AnyText},
        {"ESCAPE_HOUSE_SOCIAL_CLIENT_TOKEN", EH_MEMBER(social.clientToken), AnyText},
    };
    return values;
}

#undef EH_MEMBER

std::optional<std::string> Lookup(const SettingsSources& sources, const std::string& name)
{
    if (sources.environment)
        return sources.environment(name);
    if (const char* value = std::getenv(name.c_str()))
        return std::string(value);
    return std::nullopt;
}

/// An XDG base folder: the variable when it holds an absolute path, else `fallback` under home.
std::filesystem::path BaseFolder(const SettingsSources& sources, const char* variable,
                                 const char* fallback)
{
    if (auto value = Lookup(sources, variable); value && !value->empty() && (*value)[0] == '/')
        return *value;
    if (auto home = Lookup(sources, "HOME"); home && !home->empty())
        return std::filesystem::path(*home) / fallback;
    return {};
}

/// Applies one section of the file; returns the place and what was expected when it fails.
std::optional<std::string> ApplySection(const Section& section, const Json& values,
                                        Settings& settings)
{
    if (!values.is_object())
        return "at \"" + section.name + "\": expected an object";
    for (const auto& [key, value] : values.items())
    {
        const auto field = std::find_if(section.fields.begin(), section.fields.end(),
                                        [&key = key](const Field& f) { return f.name == key; });
        const std::string place = "at \"" + section.name + "." + key + "\": ";
        if (field == section.fields.end())
            return place + "unknown setting";
        if (auto expected = field->read(value, settings))
            return place + *expected;
    }
    return std::nullopt;
}

/// Applies the parsed file; returns the place and what was expected when it fails.
std::optional<std::string> ApplyDocument(const Json& document, Settings& settings)
{
    if (!document.is_object())
        return std::string("at the top: expected an object");
    for (const auto& [name, values] : document.items())
    {
        if (name == "graphics")
        {
            const auto tier =
                values.is_string() ? ParseGraphicsTier(values.get<std::string>()) : std::nullopt;
            if (!tier)
                return std::string("at \"graphics\": expected \"low\", \"medium\" or \"high\"");
            settings.graphics = *tier;
            continue;
        }
        const auto section =
            std::find_if(Sections().begin(), Sections().end(),
                         [&name = name](const Section& s) { return s.name == name; });
        if (section == Sections().end())
            return "at \"" + name +
                   "\": unknown section (expected ads, analytics, audio, controls, social or "
                   "graphics)";
        if (auto problem = ApplySection(*section, values, settings))
            return problem;
    }
    return std::nullopt;
}

/// Reads the settings file into `settings`; returns the error line when it cannot be used.
std::optional<std::string> ApplyFile(const std::filesystem::path& file, bool mustExist,
                                     Settings& settings)
{
    const std::string named = "Settings file '" + file.string() + "' ";
    std::string text;
    std::string error;
    switch (ReadWholeFile(file, text, error))
    {
    case ReadResult::Missing:
        if (!mustExist)
            return std::nullopt;
        return named + "does not exist";
    case ReadResult::Failed:
        return named + "cannot be read (" + error + ")";
    case ReadResult::Read:
        break;
    }
    Json document;
    try
    {
        document = Json::parse(text);
    }
    catch (const Json::parse_error& failure)
    {
        // The parser's own message quotes the text it read, which may be a secret: name the place.
        return named + "is not valid JSON at " + DescribePlace(text, failure.byte);
    }
    catch (const Json::out_of_range&)
    {
        // A number beyond any double ("1e400"); the parser gives no place for it.
        return named + "is not valid JSON: it holds a number too large to read";
    }
    Settings candidate = settings;
    if (auto problem = ApplyDocument(document, candidate))
        return named + *problem;
    settings = std::move(candidate);
    return std::nullopt;
}

void ApplyEnvironment(const SettingsSources& sources, Settings& settings)
{
    for (const auto& entry : EnvironmentValues())
    {
        const auto value = Lookup(sources, entry.variable);
        if (!value)
            continue;
        if (auto expected = entry.check(*value))
        {
            Log::Error(std::string("Environment variable ") + entry.variable + ": " + *expected +
                       "; ignoring it");
            continue;
        }
        entry.member(settings) = *value;
    }
}

std::filesystem::path DataFolder(const SettingsSources& sources)
{
    if (sources.dataDir)
        return *sources.dataDir;
    const auto base = BaseFolder(sources, "XDG_DATA_HOME", ".local/share");
    return base.empty() ? base : base / "escape-house";
}
} // namespace

std::filesystem::path Settings::StoreFile() const
{
    return dataFolder.empty() ? dataFolder : dataFolder / "store.json";
}

std::filesystem::path Settings::AnalyticsFile() const
{
    return dataFolder.empty() ? dataFolder : dataFolder / "analytics.jsonl";
}

std::filesystem::path SettingsFilePath(const SettingsSources& sources)
{
    if (sources.settingsFile)
        return *sources.settingsFile;
    const auto base = BaseFolder(sources, "XDG_CONFIG_HOME", ".config");
    return base.empty() ? base : base / "escape-house" / "settings.json";
}

std::optional<std::string> SaveChoices(const std::filesystem::path& file,
                                       const PlayerChoices& choices)
{
    const std::string named = "Settings file '" + file.string() + "' ";
    std::string text;
    std::string error;
    Json document = Json::object();
    switch (ReadWholeFile(file, text, error))
    {
    case ReadResult::Missing:
        break;
    case ReadResult::Failed:
        return named + "cannot be read (" + error + "); the settings were not saved";
    case ReadResult::Read:
        document = Json::parse(text, nullptr, false);
        if (!document.is_object())
            return named + "holds no readable settings; it was left as it is and the settings "
                           "were not saved";
        break;
    }
    const ControlSettings& controls = choices.controls;
    document["controls"] = {{"lookSensitivity", controls.lookSensitivity},
                            {"invertLook", controls.invertLook},
                            {"safeAreaMargin", controls.safeAreaMargin}};
    document["audio"] = {{"musicVolume", choices.volumes.music},
                         {"effectsVolume", choices.volumes.effects},
                         {"interfaceVolume", choices.volumes.interface}};
    document["graphics"] = GraphicsTierName(choices.graphics);
    if (auto failure = WriteFileAtomically(file, document.dump(2) + "\n"))
    {
        if (failure->replaced)
            return named + "was saved, but its folder could not be synced (" + failure->step + ")";
        return named + "cannot be written (" + failure->step + ")";
    }
    return std::nullopt;
}

const char* GraphicsTierName(GraphicsTier tier)
{
    switch (tier)
    {
    case GraphicsTier::Low:
        return "low";
    case GraphicsTier::Medium:
        return "medium";
    case GraphicsTier::High:
        break;
    }
    return "high";
}

std::optional<GraphicsTier> ParseGraphicsTier(const std::string& text)
{
    if (text == "low")
        return GraphicsTier::Low;
    if (text == "medium")
        return GraphicsTier::Medium;
    if (text == "high")
        return GraphicsTier::High;
    return std::nullopt;
}

Settings LoadSettings(const SettingsSources& sources)
{
    Settings settings;
    settings.dataFolder = DataFolder(sources);
    if (settings.dataFolder.empty())
        Log::Error("No data folder: neither --data-dir, XDG_DATA_HOME nor HOME is set; progress "
                   "is kept for this run only");
    const auto file = SettingsFilePath(sources);
    settings.file = file;
    if (!file.empty())
    {
        if (auto error = ApplyFile(file, sources.settingsFile.has_value(), settings))
            Log::Error(*error + "; using the default settings");
    }
    ApplyEnvironment(sources, settings);
    return settings;
}

} // namespace eh
