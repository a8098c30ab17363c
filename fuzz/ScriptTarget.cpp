#include "ScriptTarget.h"

#include "FuzzCheck.h"
#include "platform/scene/ScriptFile.h"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace eh::fuzz
{

void FuzzScriptText(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Script script;
    std::vector<SceneProblem> problems;
    bool good = false;
    try
    {
        good = ReadScriptText(text, "fuzz.json", 1.0 / 60.0, script, problems);
    }
    catch (const std::exception& failure)
    {
        Require(false, std::string("reading a script threw: ") + failure.what());
    }
    Require(good == problems.empty(), "a script's result and its problems disagree");
    for (const SceneProblem& problem : problems)
    {
        Require(problem.file == "fuzz.json",
                "a script problem without its file: " + problem.Text());
        Require(!problem.message.empty(), "a script problem without a message: " + problem.Text());
        // The problem names its place; it does not copy the input wholesale.
        Require(problem.Text().size() <= 400 + std::min<std::size_t>(size, 4096),
                "a script problem far longer than its place and message");
    }
    if (!good)
        return;
    Require(std::is_sorted(script.steps.begin(), script.steps.end(),
                           [](const ScriptStep& a, const ScriptStep& b)
                           { return a.frame < b.frame; }),
            "the steps are not in frame order");
    for (const ScriptStep& step : script.steps)
        Require(step.frame >= 1, "a step before the first frame");
}

} // namespace eh::fuzz
