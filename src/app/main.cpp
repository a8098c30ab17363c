#include "GameTypes.h"
#include "app/Commands.h"
#include "drivers/Autoplay.h"
#include "platform/core/CrashHandler.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string_view>
#include <unistd.h>

namespace
{
// One row of the table below. Adding a row makes a subcommand both callable and listed in the
// usage text.
struct Subcommand
{
    std::string_view name;
    eh::app::CommandFunction run;
    const char* usage;
};

// The desktop front end and the autoplay bot join this table as they arrive.
const Subcommand kSubcommands[] = {
    {"run", eh::app::RunCommand, eh::app::kRunUsage},
    {"check", eh::app::CheckCommand, eh::app::kCheckUsage},
    {"play", eh::app::PlayCommand, eh::app::kPlayUsage},
    {"autoplay", eh::app::AutoplayCommand, eh::app::kAutoplayUsage},
    {"explore", eh::app::ExploreCommand, eh::app::kExploreUsage},
    {"bake-nav", eh::app::BakeNavCommand, eh::app::kBakeNavUsage},
};

void PrintUsage(std::ostream& out)
{
    out << "usage: escape-house [SUBCOMMAND ARGS...]   (no subcommand, or play: the game in a "
           "window)\n"
           "escape-house --version | --help\n"
           "  Prints the name and version, or this text.\n";
    for (const Subcommand& subcommand : kSubcommands)
    {
        out << subcommand.usage;
    }
}

bool AsksForHelp(const std::vector<std::string>& args)
{
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& arg) { return arg == "--help" || arg == "-h"; });
}

/// A closed standard output would hand fd 1 to the next file opened, and the program's output
/// would land in it: fd 1 becomes a pipe without a reader, so that every write fails instead.
bool GuardClosedStandardOutput()
{
    if (fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF)
        return false;
    int ends[2];
    if (pipe(ends) == 0)
    {
        close(ends[0]);
        if (ends[1] != STDOUT_FILENO)
        {
            dup2(ends[1], STDOUT_FILENO);
            close(ends[1]);
        }
    }
    return true;
}

int Dispatch(const std::vector<std::string>& args)
{
    if (!args.empty() && args[0] == "--version")
    {
        if (args.size() > 1)
        {
            std::cerr << "escape-house: --version takes no arguments\n";
            return 2;
        }
        std::cout << "escape-house " << EH_VERSION << "\n";
        return 0;
    }
    // No subcommand, or only options: the game in a window.
    if (args.empty() || (args[0].starts_with("--") && args[0] != "--help"))
    {
        if (AsksForHelp(args))
        {
            std::cout << eh::app::kPlayUsage;
            return 0;
        }
        return eh::app::PlayCommand(args, std::cout, std::cerr);
    }
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h")
    {
        PrintUsage(std::cout);
        return 0;
    }
    for (const Subcommand& subcommand : kSubcommands)
    {
        if (args[0] != subcommand.name)
            continue;
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (AsksForHelp(rest))
        {
            std::cout << subcommand.usage;
            return 0;
        }
        return subcommand.run(rest, std::cout, std::cerr);
    }
    std::cerr << "escape-house: unknown subcommand '" << args[0] << "'\n";
    PrintUsage(std::cerr);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    const bool closedOutput = GuardClosedStandardOutput();
    // A reader that went away is a failed write, reported below, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    eh::CrashHandler::Install("escape-house", EH_VERSION);
    RegisterAllTypes();
    const int status = Dispatch({argv + 1, argv + argc});
    std::cout.flush();
    // A command that checks its own output says so itself and returns 1.
    if ((!std::cout || eh::CrashHandler::OutputError() != 0) && status != 1)
    {
        std::cerr << "escape-house: cannot write the output: "
                  << (closedOutput ? "standard output is closed"
                                   : std::strerror(eh::CrashHandler::OutputError()))
                  << "\n";
        return 1;
    }
    return status;
}
