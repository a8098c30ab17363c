#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace eh::app
{

/// A subcommand of the escape-house program: its arguments (after the subcommand's name), the
/// standard output and error streams; returns the exit status.
using CommandFunction = int (*)(const std::vector<std::string>& args, std::ostream& out,
                                std::ostream& err);

/// `escape-house run [--scenes DIR] [--start N] [--script FILE] [--seconds S | --frames N]
/// [--data-dir DIR] [--settings FILE]`: the headless game; 2 for a bad command line.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
extern const char* const kRunUsage;

/// `escape-house check [PATH...]`: validates scene files and folders; 0 when there is no
/// problem, 2 otherwise.
int CheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
extern const char* const kCheckUsage;

/// `escape-house [OPTIONS]`: the desktop game in a window, or one rendered frame with
/// --screenshot; 2 for a bad command line.
int PlayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
extern const char* const kPlayUsage;

/// `escape-house explore (--level N | --all) [--runs R] [--seed S] [--seconds T] [--out DIR]
/// [--shrink K] [--scenes DIR] [--data-dir DIR] [--settings FILE]`: the seeded random player;
/// 0 when no run got stuck, 1 when one did (or the scenes did not load), 2 for a bad command
/// line.
int ExploreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
extern const char* const kExploreUsage;

/// `escape-house bake-nav [--scenes DIR] [--check]`: bakes the scenes' navigation meshes beside
/// them, or checks that they are current; 0 when all went well, 1 when not, 2 for a bad command
/// line.
int BakeNavCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
extern const char* const kBakeNavUsage;

} // namespace eh::app
