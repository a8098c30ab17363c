#include "drivers/ExploreSearch.h"

#include "drivers/HeadlessRunner.h"

#include <algorithm>

namespace eh::app
{

ExploreRunResult SearchForWin(const SceneCatalog& catalog, const Settings& settings,
                              const ExploreConfig& config, const Script& prefix)
{
    ExploreConfig search = config;
    search.prefix = prefix;
    search.play = false;
    search.solve = true;
    const uint64_t start = prefix.steps.empty() ? 0 : prefix.steps.back().frame;
    search.maxSeconds = static_cast<double>(start) * kFrameSeconds + kSearchSeconds;
    return PlayExploreRun(catalog, settings, search);
}

std::optional<ExploreRunResult> DoomedBy(ExploreRunResult search)
{
    if (search.ending == RunEnding::Win || search.ending == RunEnding::Lose)
    {
        return std::nullopt;
    }
    search.why = "no win found from here (" + std::string(RunEndingName(search.ending)) +
                 " after the search); " + search.why;
    search.ending = RunEnding::Doomed;
    search.kind = "doomed";
    return search;
}

namespace
{
Script StepsBefore(const ExploreRunResult& run, size_t step)
{
    Script prefix;
    prefix.steps.assign(run.script.steps.begin(),
                        run.script.steps.begin() + static_cast<std::ptrdiff_t>(step));
    return prefix;
}
} // namespace

ExploreRunResult PlayJudgedRun(const SceneCatalog& catalog, const Settings& settings,
                               const ExploreConfig& config)
{
    ExploreRunResult run = PlayExploreRun(catalog, settings, config);
    if (!config.play || run.ending == RunEnding::Win)
    {
        return run;
    }
    if (run.ending == RunEnding::Stuck)
    {
        // A sweep looks at each part once, from where it first stands; the search goes on
        // until it has tried everything with every item in hand. Stuck is what neither gets past.
        if (SearchForWin(catalog, settings, config, StepsBefore(run, run.sweepFirstStep)).ending ==
            RunEnding::Win)
        {
            run.ending = RunEnding::Missed;
            run.why = "the sweep found no way on, but a search won from there; " + run.why;
        }
        return run;
    }
    const std::optional<ExploreRunResult> doomed =
        DoomedBy(SearchForWin(catalog, settings, config, StepsBefore(run, run.checkStep)));
    if (!doomed)
    {
        return run;
    }
    ExploreRunResult judged = run;
    judged.ending = RunEnding::Doomed;
    judged.kind = doomed->kind;
    judged.why = doomed->why;
    judged.script = doomed->script;
    judged.frames = doomed->frames;
    judged.sweepFirstStep = doomed->sweepFirstStep;
    judged.last = doomed->last;
    std::erase_if(judged.done, [&](const PlanStep& step) { return step.step >= run.checkStep; });
    return judged;
}

} // namespace eh::app
