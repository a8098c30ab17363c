/*
 * Turns the command line into one call of a command function and hands that function's result back
 * as the exit code. Crash handling and type registration run first, then the fixed options are
 * tested, and last the table of subcommands is searched. The same table supplies the usage text.
 * An unknown subcommand, or a word after --version, gives a message on the error stream and exit
 * code 2.
 */
#include "GameTypes.h"
#include "app/Autoplay.h"
#include "app/Commands.h"
#include "platform/core/CrashHandler.h"

#include <iostream>
#include <string_view>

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
} // namespace

int main(int argc, char** argv)
{
    eh::CrashHandler::Install("escape-house");
    RegisterAllTypes();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Tested before the rule for leading dashes below, which would otherwise pass --version on to
    // the game.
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
        return eh::app::PlayCommand(args, std::cout, std::cerr);
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h")
    {
        PrintUsage(std::cout);
        return 0;
    }
    for (const Subcommand& subcommand : kSubcommands)
    {
        // The function receives only the words after its name: `check a b` passes {a, b}.
        if (args[0] == subcommand.name)
            return subcommand.run({args.begin() + 1, args.end()}, std::cout, std::cerr);
    }
    std::cerr << "escape-house: unknown subcommand '" << args[0] << "'\n";
    PrintUsage(std::cerr);
    return 2;
}
