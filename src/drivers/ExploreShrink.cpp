#include "drivers/ExploreShrink.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace eh::app
{
namespace
{
/// Keeps the best stuck replay found, and counts the replays.
class Shrinker
{
public:
    Shrinker(const StuckReplay& replay, int maxReplays) : replay_(replay), left_(maxReplays) {}

    bool Exhausted() const { return left_ <= reserved_; }
    /// Keeps `replays` of what is left for a later pass.
    void Reserve(int replays) { reserved_ = std::min(replays, left_ / 2); }
    void Release() { reserved_ = 0; }
    const std::optional<ExploreRunResult>& Best() const { return best_; }

    /// Whether `candidate` still replays stuck; if so it becomes the best.
    bool Try(const Script& candidate)
    {
        return Take([&] { return replay_(candidate); });
    }

    /// Whether the replay `play` gives ends stuck; if so it becomes the best.
    template <class Play> bool Take(Play&& play)
    {
        if (Exhausted())
        {
            return false;
        }
        --left_;
        std::optional<ExploreRunResult> run = play();
        if (!run)
        {
            return false;
        }
        best_ = std::move(run);
        return true;
    }

private:
    const StuckReplay& replay_;
    int left_;
    int reserved_ = 0;
    std::optional<ExploreRunResult> best_;
};

template <class T> std::vector<T> Without(const std::vector<T>& items, size_t first, size_t count)
{
    std::vector<T> shorter;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i < first || i >= first + count)
        {
            shorter.push_back(items[i]);
        }
    }
    return shorter;
}

/// Delta debugging by complements: drops each of `parts` equal runs of items in turn, keeping a
/// drop that `stillStuck` accepts (then with one part fewer), and splits finer when none does.
template <class T, class StillStuck>
void DeltaDebug(std::vector<T>& items, const Shrinker& shrinker, StillStuck&& stillStuck)
{
    for (size_t parts = 2; !items.empty() && !shrinker.Exhausted();)
    {
        parts = std::min(parts, items.size());
        const size_t chunk = (items.size() + parts - 1) / parts;
        bool dropped = false;
        for (size_t first = 0; first < items.size() && !shrinker.Exhausted();)
        {
            std::vector<T> candidate = Without(items, first, chunk);
            if (stillStuck(candidate))
            {
                items = std::move(candidate);
                dropped = true;
            }
            else
            {
                first += chunk;
            }
        }
        if (dropped)
            parts = std::max<size_t>(parts - 1, 2);
        else if (chunk == 1)
            return;
        else
            parts *= 2;
    }
}

Script FirstSteps(const Script& script, size_t count)
{
    Script first;
    first.steps.assign(script.steps.begin(),
                       script.steps.begin() + static_cast<std::ptrdiff_t>(count));
    return first;
}

/// Cuts the input after the earliest step by which the run is stuck: what a stuck player does
/// after that point only wanders. A binary search over the input's length, since a level stuck
/// after some steps mostly stays stuck whatever comes after them.
void CutToEarliestStuck(Script& prefix, Shrinker& shrinker)
{
    size_t stuck = prefix.steps.size();
    for (size_t free = 0; free < stuck && !shrinker.Exhausted();)
    {
        const size_t middle = free + (stuck - free) / 2;
        if (shrinker.Try(FirstSteps(prefix, middle)))
            stuck = middle;
        else
            free = middle + 1;
    }
    prefix = FirstSteps(prefix, stuck);
}

bool SameStick(const ScriptStep& a, const ScriptStep& b)
{
    return a.action == ScriptAction::Joystick && b.action == ScriptAction::Joystick &&
           a.path == b.path;
}

/// Drops the stick steps that change nothing: a stick set again to the value it holds, or set
/// again in the same frame before it is read. No replay is needed for these.
void DropIdleStickSteps(Script& prefix)
{
    Script kept;
    std::map<std::string, glm::vec2> held;
    for (size_t i = 0; i < prefix.steps.size(); ++i)
    {
        const ScriptStep& step = prefix.steps[i];
        if (step.action == ScriptAction::Joystick)
        {
            const auto found = held.find(step.path);
            const bool same =
                found == held.end() ? step.vector == glm::vec2(0.0f) : found->second == step.vector;
            const bool overwritten = i + 1 < prefix.steps.size() &&
                                     SameStick(step, prefix.steps[i + 1]) &&
                                     prefix.steps[i + 1].frame == step.frame;
            if (same || overwritten)
                continue;
            held[step.path] = step.vector;
        }
        kept.steps.push_back(step);
    }
    prefix = std::move(kept);
}

/// Whether step `i` of `script` sets a stick that the same stick's next step sets again before
/// any finger touches the screen: the value only steers on the way somewhere.
bool Superseded(const Script& script, size_t i)
{
    const ScriptStep& step = script.steps[i];
    if (step.action != ScriptAction::Joystick)
        return false;
    for (size_t next = i + 1; next < script.steps.size(); ++next)
    {
        const ScriptStep& later = script.steps[next];
        if (later.action != ScriptAction::Joystick)
            return false;
        if (later.path == step.path)
            return true;
    }
    return false;
}

/// `prefix` with every other step of each stick (of `only`, when given) that its next step
/// supersedes dropped.
Script Thinned(const Script& prefix, const std::string& only)
{
    Script thinner;
    std::map<std::string, bool> drop;
    for (size_t i = 0; i < prefix.steps.size(); ++i)
    {
        const std::string& path = prefix.steps[i].path;
        if ((only.empty() || path == only) && Superseded(prefix, i) && (drop[path] ^= true))
            continue;
        thinner.steps.push_back(prefix.steps[i]);
    }
    return thinner;
}

/// Thins the runs of stick steps (steering and aiming give one every few frames), as long as the
/// run stays stuck: both sticks at once, then each stick alone (aiming may need its precision
/// where walking does not).
void ThinStickSteps(Script& prefix, Shrinker& shrinker)
{
    std::vector<std::string> sticks{""};
    for (const ScriptStep& step : prefix.steps)
    {
        if (step.action == ScriptAction::Joystick &&
            std::ranges::find(sticks, step.path) == sticks.end())
            sticks.push_back(step.path);
    }
    for (const std::string& only : sticks)
    {
        while (!shrinker.Exhausted())
        {
            Script thinner = Thinned(prefix, only);
            if (thinner.steps.size() == prefix.steps.size() || !shrinker.Try(thinner))
                break;
            prefix = std::move(thinner);
        }
    }
}

void DropSteps(Script& prefix, Shrinker& shrinker)
{
    DeltaDebug(prefix.steps, shrinker,
               [&](const std::vector<ScriptStep>& steps)
               {
                   Script candidate;
                   candidate.steps = steps;
                   return shrinker.Try(candidate);
               });
}

/// Looks for the fewest answers and items held that still get the level stuck when followed
/// straight from object to object; the input of the best such replay is then what the steps are
/// shrunk from. Walking straight there gives a handful of stick steps where the run's wandering
/// gave hundreds, and no step of it depends on a detour that was dropped.
std::optional<Script> ShrinkPlan(const ExploreRunResult& stuck, const PlanReplay& planReplay,
                                 Shrinker& shrinker)
{
    std::vector<PlanStep> plan = stuck.done;
    const auto stillStuck = [&](const std::vector<PlanStep>& steps)
    { return shrinker.Take([&] { return planReplay(steps); }); };
    if (!planReplay || !stillStuck(plan))
    {
        return std::nullopt;
    }
    DeltaDebug(plan, shrinker, stillStuck);
    const ExploreRunResult& best = *shrinker.Best();
    Script input;
    input.steps.assign(best.script.steps.begin(),
                       best.script.steps.begin() +
                           static_cast<std::ptrdiff_t>(best.sweepFirstStep));
    return input;
}

/// Moves step `from` and every later step `by` frames earlier.
Script Sooner(const Script& script, size_t from, uint64_t by)
{
    Script sooner = script;
    for (size_t i = from; i < sooner.steps.size(); ++i)
    {
        sooner.steps[i].frame -= by;
    }
    return sooner;
}

void ShortenWaits(Script& prefix, uint64_t firstFrame, Shrinker& shrinker)
{
    for (size_t i = 0; i < prefix.steps.size() && !shrinker.Exhausted(); ++i)
    {
        const uint64_t before = i == 0 ? firstFrame : prefix.steps[i - 1].frame;
        for (uint64_t gap = prefix.steps[i].frame - before; gap > 1 && !shrinker.Exhausted();
             gap = prefix.steps[i].frame - before)
        {
            Script candidate = Sooner(prefix, i, gap / 2);
            if (!shrinker.Try(candidate))
            {
                break;
            }
            prefix = std::move(candidate);
        }
    }
}
} // namespace

ExploreRunResult ShrinkStuckRun(const ExploreRunResult& stuck, const StuckReplay& replay,
                                int maxReplays, const PlanReplay& planReplay)
{
    Shrinker shrinker(replay, maxReplays);
    // Half the budget at most on the plan: the steps it leaves are shrunk with the rest.
    shrinker.Reserve(maxReplays / 2);
    const std::optional<Script> planned = ShrinkPlan(stuck, planReplay, shrinker);
    shrinker.Release();
    Script prefix;
    if (planned)
    {
        prefix = *planned;
    }
    else
    {
        prefix.steps.assign(stuck.script.steps.begin(),
                            stuck.script.steps.begin() +
                                static_cast<std::ptrdiff_t>(stuck.sweepFirstStep));
    }
    // A probe may find what the run's own sweep missed (it goes round in another order); then
    // the sweep's steps are part of what makes the run stuck, and are shrunk with the rest.
    if (!shrinker.Try(prefix) && (planned || !shrinker.Try(prefix = stuck.script)))
    {
        return shrinker.Best() ? *shrinker.Best() : stuck;
    }
    // The first step stays no sooner than it came: before then the level is not there yet.
    const uint64_t firstFrame = prefix.steps.empty() ? 0 : prefix.steps.front().frame;
    // Cheapest first: each pass leaves fewer steps for the next one to replay. The waits keep a
    // share of the budget, or a long input would spend it all on dropping steps.
    shrinker.Reserve(maxReplays / 5);
    CutToEarliestStuck(prefix, shrinker);
    DropIdleStickSteps(prefix);
    ThinStickSteps(prefix, shrinker);
    DropSteps(prefix, shrinker);
    shrinker.Release();
    ShortenWaits(prefix, firstFrame, shrinker);
    return *shrinker.Best();
}

} // namespace eh::app
