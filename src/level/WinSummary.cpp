#include "level/WinSummary.h"

#include "level/LevelRun.h"
#include "platform/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

int Milliseconds(double seconds)
{
    // Clamped while still a double, because converting a value beyond the int range would not give
    // a usable number.
    const double clamped =
        std::clamp(seconds * 1000.0, 0.0, static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(std::lround(clamped));
}

std::string Tally(const std::vector<LevelRun::Choice>& choices)
{
    const auto right =
        std::count_if(choices.begin(), choices.end(), [](const auto& c) { return c.right; });
    const auto wrong = static_cast<long>(choices.size()) - right;
    return std::to_string(right) + " right, " + std::to_string(wrong) + " wrong";
}

} // namespace

std::string WinSummary::BestTimeKey(int sceneIndex)
{
    return "BestTime" + std::to_string(sceneIndex);
}

int WinSummary::BetterStoredValue(const std::string& key, int stored, int kept)
{
    if (!key.starts_with("BestTime"))
        return std::max(stored, kept);
    if (stored <= 0 || kept <= 0)
        return std::max(stored, kept);
    return std::min(stored, kept);
}

void WinSummary::OnEnable()
{
    const double seconds = LevelRun::Seconds();
    const int taken = Milliseconds(seconds);
    eh::Store& store = eh::Engine::Get().Store();
    const std::string key = BestTimeKey(eh::Engine::Get().Scenes().ActiveIndex());
    // A stored time of zero or less cannot be a real run: treat it as none.
    const int best = store.GetInt(key, 0);
    // Only a strictly shorter time counts: with 61500 stored, a run of 61500 shows the old best
    // and one of 61499 replaces it.
    const bool newBest = best <= 0 || taken < best;
    if (newBest)
        store.SetInt(key, taken);
    TimeText->text = "Time " + LevelRun::FormatTime(seconds);
    // The stored milliseconds go back to seconds for the text, 61500 becoming 61.5.
    BestText->text =
        newBest ? std::string("New best time!") : "Best " + LevelRun::FormatTime(best / 1000.0);
    ChoicesText->text =
        Tally(LevelRun::Choices()) + "\n" + LevelRun::DescribeChoices(LevelRun::Choices());
}

void WinSummary::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(TimeText).Required().EH_FIELD(BestText).Required().EH_FIELD(ChoicesText).Required();
}
