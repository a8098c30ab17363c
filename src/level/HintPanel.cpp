#include "level/HintPanel.h"

#include "level/ScenarioManager.h"
#include "platform/libs/AdObject.h"
#include "services/AdsManager.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace
{

/// What became of the rewarded advertisement shown for a hint. Its events arrive on the
/// advertising library's thread; the hint panel reads the flags on the main thread.
struct Episode
{
    std::atomic<bool> rewarded{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> failed{false};
    std::weak_ptr<eh::RewardedAd> watched;

    void Reset()
    {
        rewarded = false;
        ended = false;
        failed = false;
    }
};

Episode& TheEpisode()
{
    static Episode episode;
    return episode;
}

/// Listens to `slot` once: an ad object keeps its handlers for its whole life.
void Watch(const std::shared_ptr<eh::RewardedAd>& slot)
{
    Episode& episode = TheEpisode();
    if (episode.watched.lock() == slot)
        return;
    episode.watched = slot;
    slot->userEarnedReward.Subscribe([&episode](const eh::AdReward&) { episode.rewarded = true; });
    slot->closed.Subscribe([&episode] { episode.ended = true; });
    slot->failedToShow.Subscribe(
        [&episode](const eh::AdError&)
        {
            episode.failed = true;
            episode.ended = true;
        });
}

} // namespace

void HintPanel::AskForHint()
{
    if (awaiting_)
        return;
    AdsManager* ads = AdsManager::Instance.Get();
    if (!ads)
    {
        ShowHint();
        return;
    }
    const std::shared_ptr<eh::RewardedAd> slot = ads->rewardBasedVideo;
    const bool ready = slot && slot->IsLoaded();
    if (ready)
    {
        Watch(slot);
        TheEpisode().Reset();
    }
    ads->showRewardVideoAds();
    // Nothing loaded (or the service still starting): the service ends the episode at once with
    // nothing to show, and the hint comes without waiting.
    if (!ready || ads->isAdFailed)
    {
        ShowHint();
        return;
    }
    awaiting_ = true;
}

void HintPanel::Update()
{
    Episode& episode = TheEpisode();
    if (!awaiting_ || !episode.ended)
        return;
    awaiting_ = false;
    if (episode.rewarded || episode.failed)
        ShowHint();
}

std::string HintPanel::CurrentHint() const
{
    const ScenarioManager* scenarios = ScenarioManager::_instance.Get();
    if (!scenarios || scenarios->ScenarioType == ScenarioManager::noScenario)
        return GeneralHint;
    const std::vector<std::string>& hints =
        scenarios->ScenarioType == ScenarioManager::Scenario1 ? Scenario1Hints : Scenario2Hints;
    if (hints.empty())
        return GeneralHint;
    const auto step = static_cast<size_t>(std::max(scenarios->ScenarioPlayed, 0));
    return hints[std::min(step, hints.size() - 1)];
}

void HintPanel::ShowHint()
{
    CardText->text = CurrentHint();
    Card->SetActive(true);
    Invoke("HideHint", ShowSeconds);
}

void HintPanel::HideHint()
{
    Card->SetActive(false);
}

void HintPanel::Describe(eh::TypeBuilder<Self>& t)
{
    t.EH_FIELD(Card).Required().EH_FIELD(CardText).Required().EH_FIELD(GeneralHint);
    t.EH_FIELD(Scenario1Hints).EH_FIELD(Scenario2Hints).EH_FIELD(ShowSeconds);
    t.EH_OP(AskForHint).EH_OP(ShowHint).EH_OP(HideHint);
}
