#include "app/ExploreShrink.h"

#include <algorithm>

namespace eh::app
{
namespace
{
/// Keeps the best stuck replay found, and counts the replays.
class Shrinker
{
public:
    Shrinker(const StuckReplay& replay, int maxReplays) : replay_(replay), left_(maxReplays) {}

    bool Exhausted() const { return left_ <= 0; }
    const std::optional<ExploreRunResult>& Best() const { return best_; }

    /// Whether `candidate` still replays stuck; if so it becomes the best.
    bool Try(const Script& candidate)
    {
        if (Exhausted())
        {
            return false;
        }
        --left_;
        std::optional<ExploreRunResult> run = replay_(candidate);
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
    std::optional<ExploreRunResult> best_;
};

Script Without(const Script& script, size_t first, size_t count)
{
    Script shorter;
    for (size_t i = 0; i < script.steps.size(); ++i)
    {
        if (i < first || i >= first + count)
        {
            shorter.steps.push_back(script.steps[i]);
        }
    }
    return shorter;
}

void DropSteps(Script& prefix, Shrinker& shrinker)
{
    for (size_t chunk = std::max<size_t>(prefix.steps.size() / 2, 1); !shrinker.Exhausted();
         chunk /= 2)
    {
        for (size_t first = 0; first < prefix.steps.size() && !shrinker.Exhausted();)
        {
            Script candidate = Without(prefix, first, chunk);
            if (shrinker.Try(candidate))
            {
                prefix = std::move(candidate);
            }
            else
            {
                first += chunk;
            }
        }
        if (chunk == 1)
        {
            break;
        }
    }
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
                                int maxReplays)
{
    Script prefix;
    prefix.steps.assign(stuck.script.steps.begin(),
                        stuck.script.steps.begin() +
                            static_cast<std::ptrdiff_t>(stuck.sweepFirstStep));
    Shrinker shrinker(replay, maxReplays);
    // A probe may find what the run's own sweep missed (it goes round in another order); then
    // the sweep's steps are part of what makes the run stuck, and are shrunk with the rest.
    if (!shrinker.Try(prefix) && !shrinker.Try(prefix = stuck.script))
    {
        return stuck;
    }
    // The first step stays no sooner than it came: before then the level is not there yet.
    const uint64_t firstFrame = prefix.steps.empty() ? 0 : prefix.steps.front().frame;
    DropSteps(prefix, shrinker);
    ShortenWaits(prefix, firstFrame, shrinker);
    return *shrinker.Best();
}

} // namespace eh::app
