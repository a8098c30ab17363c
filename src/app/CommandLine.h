#pragma once

#include "platform/store/Settings.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eh::app
{

/// A bad command line: the message goes to standard error and the program exits with 2.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// A subcommand's arguments: "--name value" or "--name=value" options, "--name" flags and plain
/// arguments.
struct CommandLine
{
    std::map<std::string, std::string> options;
    std::vector<std::string> flags;
    std::vector<std::string> plain;

    /// Splits `args`; throws `UsageError` for an option not in `known` or `knownFlags`, an option
    /// without a value, or a flag with one.
    static CommandLine Parse(const std::vector<std::string>& args,
                             const std::vector<std::string>& known,
                             const std::vector<std::string>& knownFlags = {});

    bool Flag(const std::string& name) const;

    std::optional<std::string> Option(const std::string& name) const;
    /// The option as a whole number in [min, max]; throws `UsageError` otherwise.
    std::optional<long long> Integer(const std::string& name, long long min, long long max) const;
    /// The option as a finite number in [min, max]; throws `UsageError` otherwise.
    std::optional<double> Number(const std::string& name, double min, double max) const;
};

/// Where the settings come from for the `--data-dir` and `--settings` options of `line`.
SettingsSources SettingsSourcesOf(const CommandLine& line);

/// The settings a tool (run, explore, autoplay) plays with: those of `line`'s sources, but its
/// store and analytics stay in memory unless `--data-dir` names a folder, and the settings
/// panel saves nowhere unless `--settings` names a file, so that no tool changes the player's
/// own progress, events or choices.
Settings ToolSettings(const CommandLine& line);

/// The game's own scenes folder: scenes/ of the data root (installed, or the source tree's).
std::filesystem::path DefaultScenesFolder();
/// The game's own assets folder (models, textures, the material library): assets/ of the data
/// root.
std::filesystem::path DefaultAssetsFolder();

} // namespace eh::app
