/*
 * Runs the scene checker over the given paths, or over the default scenes folder when there are
 * none, and prints one line per problem and a summary to `out`. The exit status follows from the
 * problem count alone, while a bad command line is reported on `err` before anything is checked.
 */
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "platform/Engine.h"
#include "platform/scene/SceneChecker.h"

namespace eh::app
{

const char* const kCheckUsage =
    "escape-house check [PATH...]\n"
    "  Validates scene files and folders (default: the game's scenes) and prints\n"
    "  'file: object-path: Component.field: message' per problem, then a summary.\n"
    "  Exits with 0 when there is no problem, 2 otherwise.\n";

int CheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    CommandLine line;
    try
    {
        // With no known options, an argument starting with "--" throws, and the others are taken
        // as paths.
        line = CommandLine::Parse(args, {});
    }
    catch (const UsageError& error)
    {
        err << "escape-house check: " << error.what() << "\n" << kCheckUsage;
        return 2;
    }
    std::vector<std::filesystem::path> paths(line.plain.begin(), line.plain.end());
    if (paths.empty())
        paths.push_back(DefaultScenesFolder());
    // Some components reach the engine when they are made or destroyed; this one runs nothing.
    Engine scratch;
    const CheckResult result = CheckScenes(paths);
    for (const SceneProblem& problem : result.problems)
    {
        out << problem.Text() << "\n";
    }
    out << "checked " << result.files << (result.files == 1 ? " scene file: " : " scene files: ")
        << result.problems.size() << (result.problems.size() == 1 ? " problem" : " problems")
        << "\n";
    // A bad command line also gives 2, so a script tells the two apart by the stream that was
    // written to.
    return result.problems.empty() ? 0 : 2;
}

} // namespace eh::app
