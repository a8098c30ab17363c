#include "drivers/ExploreJobs.h"
#include "drivers/ExploreSearch.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace eh::app
{
namespace
{
using File = std::unique_ptr<FILE, decltype(&std::fclose)>;

/// One run's outcome as a worker writes it, a line per fact and "end" last. Object paths and
/// the why come last on their lines, so they may hold spaces.
void WriteResult(FILE* file, size_t index, const ExploreRunResult& result)
{
    std::fprintf(file, "run %zu %d %llu\n", index, static_cast<int>(result.ending),
                 static_cast<unsigned long long>(result.frames));
    std::fprintf(file, "kind %s\nwhy %s\n", result.kind.c_str(), result.why.c_str());
    for (const auto& [object, right] : result.answers)
        std::fprintf(file, "answer %d %s\n", right ? 1 : 0, object.c_str());
    for (const std::string& object : result.offered)
        std::fprintf(file, "offered %s\n", object.c_str());
    for (const auto& [scenario, step] : result.states)
        std::fprintf(file, "state %d %d\n", scenario, step);
    for (const std::string& object : result.objects)
        std::fprintf(file, "object %s\n", object.c_str());
    std::fprintf(file, "end\n");
}

/// Reads back what `WriteResult` wrote, into `results` by run index; how many runs it held.
size_t ReadResults(const std::string& text, std::vector<ExploreRunResult>& results)
{
    size_t runs = 0;
    std::istringstream lines(text);
    std::string line;
    ExploreRunResult* current = nullptr;
    const auto rest = [&](size_t from) { return line.size() > from ? line.substr(from) : ""; };
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "run")
        {
            size_t index = 0;
            int ending = 0;
            uint64_t frames = 0;
            words >> index >> ending >> frames;
            if (!words || index >= results.size())
                throw std::runtime_error("explore worker sent a bad line: " + line);
            current = &results[index];
            ++runs;
            current->ending = static_cast<RunEnding>(ending);
            current->frames = frames;
        }
        else if (!current)
            throw std::runtime_error("explore worker sent a bad line: " + line);
        else if (word == "kind")
            current->kind = rest(5);
        else if (word == "why")
            current->why = rest(4);
        else if (word == "answer")
            current->answers.emplace_back(rest(9), line.compare(7, 1, "1") == 0);
        else if (word == "offered")
            current->offered.insert(rest(8));
        else if (word == "state")
        {
            std::pair<int, int> state;
            words >> state.first >> state.second;
            current->states.insert(state);
        }
        else if (word == "object")
            current->objects.push_back(rest(7));
        else if (word == "end")
            current = nullptr;
    }
    return runs;
}

/// In the worker: plays runs `first`, `first + step`, ... and writes them to `file`.
[[noreturn]] void Work(const SceneCatalog& catalog, const Settings& settings,
                       const std::vector<ExploreConfig>& configs, size_t first, size_t step,
                       FILE* file)
{
    int status = 0;
    try
    {
        for (size_t index = first; index < configs.size(); index += step)
            WriteResult(file, index, PlayJudgedRun(catalog, settings, configs[index]));
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "escape-house explore: worker: %s\n", error.what());
        status = 1;
    }
    if (std::fflush(file) != 0)
        status = 1;
    // Leaves at once: the parent's buffers and objects are the parent's to flush and destroy.
    _exit(status);
}

std::string ReadAll(FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[1 << 16];
    for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
        text.append(buffer, got);
    return text;
}

std::string ExitText(int status)
{
    if (WIFSIGNALED(status))
        return "was killed by signal " + std::to_string(WTERMSIG(status));
    return "exited with status " + std::to_string(WEXITSTATUS(status));
}

std::vector<ExploreRunResult> PlayInWorkers(const SceneCatalog& catalog, const Settings& settings,
                                            const std::vector<ExploreConfig>& configs, size_t jobs)
{
    std::vector<File> files;
    std::vector<pid_t> workers;
    std::fflush(nullptr);
    std::string failure;
    const pid_t parent = getpid();
    for (size_t job = 0; job < jobs && failure.empty(); ++job)
    {
        File file(std::tmpfile(), &std::fclose);
        const pid_t pid = file ? fork() : -1;
        if (pid == 0)
        {
            // A worker goes when the explorer does (stopped with Ctrl-C or kill), rather than play
            // on for hours for nobody. Only Linux can ask for it.
#ifdef __linux__
            prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
            if (getppid() != parent)
                _exit(1);
            Work(catalog, settings, configs, job, jobs, file.get());
        }
        if (pid < 0)
        {
            failure = std::string("cannot start an explore worker: ") + std::strerror(errno);
            break;
        }
        files.push_back(std::move(file));
        workers.push_back(pid);
    }
    for (const pid_t worker : workers)
    {
        int status = 0;
        if (waitpid(worker, &status, 0) < 0)
            failure = std::string("cannot wait for an explore worker: ") + std::strerror(errno);
        else if (failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            failure = "an explore worker " + ExitText(status);
    }
    if (!failure.empty())
        throw std::runtime_error(failure);
    std::vector<ExploreRunResult> results(configs.size());
    size_t runs = 0;
    for (const File& file : files)
        runs += ReadResults(ReadAll(file.get()), results);
    if (runs != configs.size())
        throw std::runtime_error("the explore workers sent " + std::to_string(runs) + " of " +
                                 std::to_string(configs.size()) + " runs");
    return results;
}
} // namespace

std::vector<ExploreRunResult> PlayExploreRuns(const SceneCatalog& catalog, const Settings& settings,
                                              const std::vector<ExploreConfig>& configs, int jobs)
{
    const size_t workers = std::min(configs.size(), static_cast<size_t>(std::max(jobs, 1)));
    std::vector<ExploreRunResult> results;
    if (workers <= 1)
    {
        for (const ExploreConfig& config : configs)
            results.push_back(PlayJudgedRun(catalog, settings, config));
        return results;
    }
    results = PlayInWorkers(catalog, settings, configs, workers);
    for (size_t index = 0; index < configs.size(); ++index)
    {
        // Workers hand back no scripts: the failures are played again here for theirs.
        if (results[index].ending == RunEnding::Stuck || results[index].ending == RunEnding::Doomed)
            results[index] = PlayJudgedRun(catalog, settings, configs[index]);
    }
    return results;
}

} // namespace eh::app
