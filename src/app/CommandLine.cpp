#include "app/CommandLine.h"

#include "platform/core/DataRoot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace eh::app
{
namespace
{
// Uses %g so that bounds read naturally in messages: 0.5 shows as "0.5" and 10.0 as "10".
std::string Show(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}
} // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args,
                               const std::vector<std::string>& known,
                               const std::vector<std::string>& knownFlags)
{
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // A single dash does not make an option, so "-5" is kept as a plain argument.
        if (!arg.starts_with("--"))
        {
            line.plain.push_back(arg);
            continue;
        }
        const size_t equals = arg.find('=');
        // For "--seconds=5" the sign is at index 9, so 7 characters from index 2 give "seconds".
        // Without a sign the count is npos, which takes the rest.
        const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
        if (std::find(knownFlags.begin(), knownFlags.end(), name) != knownFlags.end())
        {
            if (equals != std::string::npos)
                throw UsageError("--" + name + " takes no value");
            if (line.Flag(name))
                throw UsageError("--" + name + " is given twice");
            line.flags.push_back(name);
            continue;
        }
        if (std::find(known.begin(), known.end(), name) == known.end())
            throw UsageError("unknown option --" + name);
        if (line.options.contains(name))
            throw UsageError("--" + name + " is given twice");
        // "--name=" stores an empty value. In the form with a space the next argument is taken
        // whatever it looks like, even with leading dashes, and `++i` keeps it from being parsed
        // again.
        if (equals != std::string::npos)
            line.options[name] = arg.substr(equals + 1);
        else if (i + 1 < args.size())
            line.options[name] = args[++i];
        else
            throw UsageError("--" + name + " needs a value");
    }
    return line;
}

bool CommandLine::Flag(const std::string& name) const
{
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

std::optional<std::string> CommandLine::Option(const std::string& name) const
{
    const auto found = options.find(name);
    if (found == options.end())
        return std::nullopt;
    return found->second;
}

std::optional<long long> CommandLine::Integer(const std::string& name, long long min,
                                              long long max) const
{
    const auto text = Option(name);
    if (!text)
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // `from_chars` stops at the first character it cannot use, so the test on `end` is what
    // rejects "12abc". An empty text or an overflow shows in `error`.
    if (error != std::errc() || end != text->data() + text->size() || value < min || value > max)
        throw UsageError("--" + name + " needs a whole number from " + std::to_string(min) +
                         " to " + std::to_string(max) + ", not '" + *text + "'");
    return value;
}

std::optional<double> CommandLine::Number(const std::string& name, double min, double max) const
{
    const auto text = Option(name);
    if (!text)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // `from_chars` accepts "inf" and "nan". NaN compares false with both bounds and would pass the
    // range test, hence the finiteness test.
    if (error != std::errc() || end != text->data() + text->size() || !std::isfinite(value) ||
        value < min || value > max)
        throw UsageError("--" + name + " needs a number from " + Show(min) + " to " + Show(max) +
                         ", not '" + *text + "'");
    return value;
}

SettingsSources SettingsSourcesOf(const CommandLine& line)
{
    SettingsSources sources;
    if (const auto dataDir = line.Option("data-dir"))
        sources.dataDir = *dataDir;
    if (const auto settings = line.Option("settings"))
        sources.settingsFile = *settings;
    return sources;
}

Settings ToolSettings(const CommandLine& line)
{
    Settings settings = LoadSettings(SettingsSourcesOf(line));
    if (!line.Option("data-dir"))
        settings.dataFolder.clear();
    if (!line.Option("settings"))
        settings.file.clear();
    return settings;
}

std::filesystem::path DefaultScenesFolder()
{
    return DataRoot() / "scenes";
}

std::filesystem::path DefaultAssetsFolder()
{
    return DataRoot() / "assets";
}

} // namespace eh::app
