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

// One key of a section, with the function that checks its value and stores it.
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

// Used where the form is unknown beyond being present. Like the other checks it returns only what
// was expected and never the text, which may be a secret.
std::optional<std::string> AnyText(const std::string& text)
{
    if (text.empty())
        return "expected non-empty text";
    return std::nullopt;
}

// True for exactly one separator with text on both sides. "a~b" passes; "~b" fails as the
// separator is at 0, "a~" as nothing follows it, and "a~b~c" on the second search.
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
    // The unsigned char parameter matters: isxdigit is undefined for the negative values a plain
    // char can hold. Empty text passes all_of, and the length test below rejects it.
    const bool hex = std::all_of(text.begin(), text.end(),
                                 [](unsigned char c) { return std::isxdigit(c) != 0; });
    if (text.size() != 32 || !hex)
        return "expected 32 hexadecimal digits";
    return std::nullopt;
}

// Makes a Reader for a text setting. `member` picks the target inside whichever Settings is passed
// in, so the same Reader works on any copy. Both arguments are captured by value because the
// Reader outlives this call.
template <class Member> Reader Text(Member member, TextCheck check)
{
    return [member, check](const Json& value, Settings& settings) -> std::optional<std::string>
    {
        // The kind is tested before get, here and in the other readers: get throws a type_error on
        // a mismatch, and ApplyFile catches exceptions from parsing only.
        if (!value.is_string())
            return "expected text";
        const auto text = value.get<std::string>();
        if (auto problem = check(text))
            return problem;
        member(settings) = text;
        return std::nullopt;
    };
}

// Both ends of the range are allowed, and a JSON integer is accepted too, so 1 reads as 1.0.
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

// Accepts JSON integers only: 60 passes, 60.0 does not. The limits must also fit the target's own
// type, since the value is cast to it after the check.
template <class Member> Reader Whole(Member member, std::int64_t low, std::int64_t high)
{
    return [member, low, high](const Json& value, Settings& settings) -> std::optional<std::string>
    {
        // The parser stores large positive integers as unsigned. Read as int64_t,
        // 9223372036854775808 would turn negative, so such values are refused before the range is
        // compared.
        const bool whole = value.is_number_integer() &&
                           !(value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX);
        if (!whole || value.get<std::int64_t>() < low || value.get<std::int64_t>() > high)
            return "expected a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high);
        // The target's type is taken from the member itself, so one template serves both the
        // 64-bit seed and the int frame count.
        member(settings) = static_cast<std::remove_reference_t<decltype(member(settings))>>(
            value.get<std::int64_t>());
        return std::nullopt;
    };
}

// Expands to a lambda that returns a reference to one member. It captures nothing, so it also
// converts to the plain function pointer that EnvironmentValue holds.
#define EH_MEMBER(path)                                                                            \
    [](Settings & s) -> auto&                                                                      \
    {                                                                                              \
        return s.path;                                                                             \
    }

// Upper limit for the three times in the "ads" section, in the same seconds as those values.
constexpr double kLongest = 3600.0;

// The table of accepted keys, built on the first call. A key without a row here is an error that
// discards the whole file. Keys need to be unique only within their section: "appId" occurs in
// both "ads" and "social", with different checks. A changed range for a control or volume must be
// changed in PlayerSettings.cpp as well.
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

// A variable, the text member it overrides and the check it must pass first.
struct EnvironmentValue
{
    const char* variable;
    std::string& (*member)(Settings&);
    TextCheck check;
};

// Uses the same checks as the matching file keys, so a value is valid in both places or in
// neither.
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

// An injected lookup replaces the process environment completely: a name it does not know is not
// looked up with getenv. A variable that is set but empty comes back from getenv as empty text,
// not as nothing.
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
    // A relative value is passed over as if it were unset, as the XDG rules ask.
    if (auto value = Lookup(sources, variable); value && !value->empty() && (*value)[0] == '/')
        return *value;
    if (auto home = Lookup(sources, "HOME"); home && !home->empty())
        return std::filesystem::path(*home) / fallback;
    // Callers must test for this empty path before appending to it.
    return {};
}

const Section* FindSection(const std::string& name)
{
    const auto found = std::find_if(Sections().begin(), Sections().end(),
                                    [&name](const Section& s) { return s.name == name; });
    return found == Sections().end() ? nullptr : &*found;
}

const Field* FindField(const Section& section, const std::string& key)
{
    const auto found = std::find_if(section.fields.begin(), section.fields.end(),
                                    [&key](const Field& f) { return f.name == key; });
    return found == section.fields.end() ? nullptr : &*found;
}

/// Applies what can be read of one section; adds the place and what was expected of each key
/// that cannot be read to `problems`.
void ApplySection(const Section& section, const Json& values, Settings& settings,
                  std::vector<std::string>& problems)
{
    if (!values.is_object())
    {
        problems.push_back("at \"" + section.name + "\": expected an object");
        return;
    }
    for (const auto& [key, value] : values.items())
    {
        const std::string place = "at \"" + section.name + "." + ShownName(key) + "\": ";
        const Field* field = FindField(section, key);
        if (!field)
            problems.push_back(place + "unknown setting");
        else if (auto expected = field->read(value, settings))
            problems.push_back(place + *expected);
    }
}

void ApplyGraphics(const Json& value, Settings& settings, std::vector<std::string>& problems)
{
    const auto tier =
        value.is_string() ? ParseGraphicsTier(value.get<std::string>()) : std::nullopt;
    if (tier)
        settings.graphics = *tier;
    else
        problems.push_back("at \"graphics\": expected \"low\", \"medium\" or \"high\"");
}

/// Applies the parsed file, an object, section by section and key by key: what cannot be read is
/// skipped and its place added to `problems`, the rest applies.
void ApplyDocument(const Json& document, Settings& settings, std::vector<std::string>& problems)
{
    for (const auto& [name, values] : document.items())
    {
        if (name == "graphics")
            ApplyGraphics(values, settings, problems);
        else if (const Section* section = FindSection(name))
            ApplySection(*section, values, settings, problems);
        else
            problems.push_back("at \"" + ShownName(name) +
                               "\": unknown section (expected ads, analytics, audio, controls, "
                               "social or graphics)");
    }
}

/// Parses settings text; on failure returns nothing and says why in `problem`. The parser's own
/// message quotes the text it read, which may be a secret: only the place is named.
std::optional<Json> ParseSettings(const std::string& text, std::string& problem)
{
    try
    {
        return Json::parse(text);
    }
    catch (const Json::parse_error& failure)
    {
        problem = "is not valid JSON at " + DescribePlace(text, failure.byte);
    }
    catch (const Json::out_of_range&)
    {
        // A number beyond any double ("1e400"); the parser gives no place for it.
        problem = "is not valid JSON: it holds a number too large to read";
    }
    return std::nullopt;
}

/// A file with many bad keys should not flood the log: the first are named, the rest counted.
constexpr std::size_t kMostProblemsNamed = 10;

/// Reads the settings file into `settings`, logging one error line per part that cannot be read.
void ApplyFile(const std::filesystem::path& file, bool mustExist, Settings& settings)
{
    const std::string named = "Settings file '" + file.string() + "' ";
    const FileText read = ReadFileText(file);
    if (read.result == ReadResult::Missing)
    {
        if (mustExist)
            Log::Error(named + "does not exist; using the default settings");
        return;
    }
    if (read.result == ReadResult::Failed)
    {
        Log::Error(named + "cannot be read (" + read.error + "); using the default settings");
        return;
    }
    std::string problem;
    const auto document = ParseSettings(read.text, problem);
    if (!document || !document->is_object())
    {
        Log::Error(named + (document ? "at the top: expected an object" : problem) +
                   "; using the default settings");
        return;
    }
    std::vector<std::string> problems;
    ApplyDocument(*document, settings, problems);
    for (std::size_t i = 0; i < problems.size() && i < kMostProblemsNamed; ++i)
        Log::Error(named + problems[i] + "; ignoring it, the rest of the file applies");
    if (problems.size() > kMostProblemsNamed)
        Log::Error(named + "holds " + std::to_string(problems.size() - kMostProblemsNamed) +
                   " more settings that cannot be read; ignoring them");
}

// Runs over whatever the file left in place. A bad variable keeps the earlier value and does not
// stop the others.
void ApplyEnvironment(const SettingsSources& sources, Settings& settings)
{
    for (const auto& entry : EnvironmentValues())
    {
        const auto value = Lookup(sources, entry.variable);
        // Unset is skipped silently, but set and empty goes on to the check, which rejects it and
        // logs an error.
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

// A folder given on the command line is used exactly as it is; "escape-house" is added only under
// a base folder, as in "/home/u/.local/share/escape-house".
std::filesystem::path DataFolder(const SettingsSources& sources)
{
    if (sources.dataDir)
        return *sources.dataDir;
    const auto base = BaseFolder(sources, "XDG_DATA_HOME", ".local/share");
    // Appending to an empty base would give the relative path "escape-house" and put the data in
    // the working directory.
    return base.empty() ? base : base / "escape-house";
}
} // namespace

std::filesystem::path Settings::StoreFile() const
{
    // An empty folder stays empty for the same reason: "store.json" alone would name a file in the
    // working directory.
    return dataFolder.empty() ? dataFolder : dataFolder / "store.json";
}

std::filesystem::path Settings::AnalyticsFile() const
{
    return dataFolder.empty() ? dataFolder : dataFolder / "analytics.jsonl";
}

// LoadSettings stores this path in Settings::file even when no such file exists yet, so that the
// player's changes have somewhere to go.
std::filesystem::path SettingsFilePath(const SettingsSources& sources)
{
    if (sources.settingsFile)
        return *sources.settingsFile;
    const auto base = BaseFolder(sources, "XDG_CONFIG_HOME", ".config");
    return base.empty() ? base : base / "escape-house" / "settings.json";
}

namespace
{
/// Where a save of `file` writes: through a symbolic link (and a chain of them) to the file it
/// names, so that the link stays; `file` itself when it is no link.
std::filesystem::path WriteTarget(const std::filesystem::path& file)
{
    constexpr int kMostLinks = 40; // as the system follows them
    std::filesystem::path target = file;
    std::error_code error;
    for (int link = 0; link < kMostLinks && std::filesystem::is_symlink(target, error); ++link)
    {
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

/// The sections and keys of `document` that the game knows, with their values as they are (a
/// wrong value is still reported at the next start, where a human can mend it); what the game
/// does not know is left out and its place added to `dropped`.
Json KnownSettings(const Json& document, std::vector<std::string>& dropped)
{
    Json known = Json::object();
    for (const auto& [name, values] : document.items())
    {
        const Section* section = FindSection(name);
        if (!section && name != "graphics")
        {
            dropped.push_back(ShownName(name));
            continue;
        }
        if (!section || !values.is_object())
        {
            known[name] = values; // the graphics key, or a section of the wrong kind
            continue;
        }
        Json& kept = known[name] = Json::object();
        for (const auto& [key, value] : values.items())
        {
            if (FindField(*section, key))
                kept[key] = value;
            else
                dropped.push_back(name + "." + ShownName(key));
        }
    }
    return known;
}

/// Sets `key` of `section` in `document`, keeping the section's other keys.
void SetSetting(Json& document, const char* section, const char* key, Json value)
{
    Json& values = document[section];
    if (!values.is_object())
        values = Json::object();
    values[key] = std::move(value);
}

void PutChoices(const PlayerChoices& choices, Json& document)
{
    const ControlSettings& controls = choices.controls;
    SetSetting(document, "controls", "lookSensitivity", controls.lookSensitivity);
    SetSetting(document, "controls", "invertLook", controls.invertLook);
    SetSetting(document, "controls", "safeAreaMargin", controls.safeAreaMargin);
    SetSetting(document, "audio", "musicVolume", choices.volumes.music);
    SetSetting(document, "audio", "effectsVolume", choices.volumes.effects);
    SetSetting(document, "audio", "interfaceVolume", choices.volumes.interface);
    document["graphics"] = GraphicsTierName(choices.graphics);
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string joined;
    for (std::size_t i = 0; i < names.size() && i < kMostProblemsNamed; ++i)
        joined += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > kMostProblemsNamed)
        joined += " and " + std::to_string(names.size() - kMostProblemsNamed) + " more";
    return joined;
}
} // namespace

std::optional<std::string> SaveChoices(const std::filesystem::path& file,
                                       const PlayerChoices& choices)
{
    const std::string named = "Settings file '" + file.string() + "' ";
    Json document = Json::object();
    const FileText read = ReadFileText(file);
    switch (read.result)
    {
    case ReadResult::Missing:
        break;
    case ReadResult::Failed:
        return named + "cannot be read (" + read.error + "); the settings were not saved";
    case ReadResult::Read:
        document = Json::parse(read.text, nullptr, false);
        if (!document.is_object())
            return named + "holds no readable settings; it was left as it is and the settings "
                           "were not saved";
        break;
    }
    std::vector<std::string> dropped;
    document = KnownSettings(document, dropped);
    PutChoices(choices, document);
    if (auto failure = WriteFileAtomically(WriteTarget(file), document.dump(2) + "\n"))
    {
        if (failure->replaced)
            return named + "was saved, but its folder could not be synced (" + failure->step + ")";
        return named + "cannot be written (" + failure->step + ")";
    }
    if (!dropped.empty())
        Log::Info(named +
                  "was saved without the settings the game does not know: " + Joined(dropped));
    return std::nullopt;
}

// The names must stay the ones ParseGraphicsTier accepts, or a saved file could not be loaded
// again.
const char* GraphicsTierName(GraphicsTier tier)
{
    switch (tier)
    {
    case GraphicsTier::Low:
        return "low";
    case GraphicsTier::Medium:
        return "medium";
    // Leaves the switch so that the function ends in a return for any value; one outside the enum
    // also gives "high".
    case GraphicsTier::High:
        break;
    }
    return "high";
}

// The match is exact: "High" or " high" gives nothing, which ApplyDocument reports as an error.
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
        RemoveStaleTemporaries(WriteTarget(file));
        ApplyFile(file, sources.settingsFile.has_value(), settings);
    }
    ApplyEnvironment(sources, settings);
    return settings;
}

} // namespace eh
