/*
 * Runs the advertisements from start-up to the end of each showing. The first instance to wake
 * claims Instance, and Start creates both advertisements and hooks up their events. Loading waits
 * for isInitilized, which is set on the main thread once the library reports back. Handlers may
 * run on the library's thread, so an episode ends by raising callbackCalled, which the next Update
 * takes up on the main thread.
 */
#include "services/AdsManager.h"

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/libs/AdsLibrary.h"
#include "platform/libs/AnalyticsLibrary.h"
#include "platform/scene/SceneManager.h"

eh::Ref<AdsManager> AdsManager::Instance;
std::atomic<bool> AdsManager::callbackCalled{false};
std::vector<std::pair<int, AdsManager::OnRewardUser>> AdsManager::onReward;
std::vector<std::pair<int, AdsManager::OnRewardUser>> AdsManager::onFailReward;

namespace
{
constexpr const char* kNetwork = "admob";

// Looked up at each use, so no handler keeps a reference to the library.
eh::AnalyticsLibrary& Analytics()
{
    return eh::AnalyticsLibrary::Get();
}

int Subscribe(std::vector<std::pair<int, AdsManager::OnRewardUser>>& list,
              AdsManager::OnRewardUser callback)
{
    // One counter serves both lists, so an id is not shared between them. If a reward callback
    // gets 1 and a failure callback then gets 2, RemoveOnReward(2) finds nothing and changes
    // nothing.
    static int nextId = 1;
    list.emplace_back(nextId, std::move(callback));
    return nextId++;
}

void Unsubscribe(std::vector<std::pair<int, AdsManager::OnRewardUser>>& list, int id)
{
    std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
}
} // namespace

AdsManager::AdsManager()
{
    // The unit ids must be in place before Start, which creates the advertisements from them.
    const eh::AdsAccount account = eh::AdsLibrary::Get().Account();
    appId = account.appId;
    instertitialAdID = account.interstitialUnitId;
    rewardVideoAdID = account.rewardedUnitId;
}

AdsManager::~AdsManager()
{
    // No event of ours may reach a destroyed service.
    if (interstitial)
    {
        interstitial->Destroy();
    }
    // Either pointer is still null in an instance that never got through Start, such as a
    // duplicate.
    if (rewardBasedVideo)
    {
        rewardBasedVideo->Destroy();
    }
}

bool AdsManager::IsDuplicate() const
{
    // This also holds before the first Wake, while Instance is empty, so it tells something useful
    // only after Wake.
    return Instance.Get() != this;
}

void AdsManager::Wake()
{
    if (!Instance)
    {
        Instance = this;
    }
    else if (IsDuplicate())
    {
        // The instance that came first keeps its loaded advertisements and subscriptions; the
        // newcomer goes.
        eh::Engine::Get().Scenes().Destroy(Object());
    }
    eh::Engine::Get().Scenes().DontDestroyOnLoad(Object());
}

void AdsManager::Start()
{
    // A duplicate must stop here, or the library would be initialised again and a second pair of
    // advertisements created.
    if (IsDuplicate())
    {
        return;
    }
    // Both objects must exist by the time the action posted from HandleInitCompleteAction runs,
    // because it loads the rewarded one without a null check.
    Init();
    interstitial = eh::FullScreenAd::Create(instertitialAdID);
    rewardBasedVideo = eh::RewardedAd::Create(rewardVideoAdID);
    SubscribeInterstitial();
    SubscribeRewarded();
}

void AdsManager::Update()
{
    if (IsDuplicate())
    {
        return;
    }
    // The exchange reads and clears in one step, so a signal raised by another thread in between
    // is not lost. Several signals between two updates count as one.
    if (callbackCalled.exchange(false))
    {
        eh::Log::Info("Rewarde User via update");
        // The failure mark belongs to the episode that has just ended and must not colour the next
        // one.
        isAdFailed = false;
    }
}

void AdsManager::Init()
{
    eh::Log::Info("ZQ >> Init Ads Manager");
    eh::AdsLibrary& ads = eh::AdsLibrary::Get();
    ads.SetPauseOnBackground(true);
    // The configuration is handed over before Initialize, and loads wait for its completion, so it
    // is set ahead of the first request.
    eh::AdRequestConfiguration configuration;
    configuration.childDirected = eh::ChildDirectedTag::Unspecified;
    configuration.testDevices = {"SIMULATOR", ads.Account().testDeviceId};
    ads.SetRequestConfiguration(configuration);
    Analytics().NewDesignEvent("AdMob:Init");
    ads.Initialize([this](const eh::AdsInitStatus& initstatus)
                   { HandleInitCompleteAction(initstatus); });
}

void AdsManager::HandleInitCompleteAction(const eh::AdsInitStatus& initstatus)
{
    // This may be called off the main thread, so the flag, the event and the first load are all
    // posted there.
    eh::AdsLibrary& ads = eh::AdsLibrary::Get();
    // The engine log belongs to the main thread; the line goes there ahead of the action.
    ads.RunOnMainThread([] { eh::Log::Info("ZQ >> HandleInitCompleteAction Ads Manager"); });
    ads.RunOnMainThread(
        [this]
        {
            Analytics().NewDesignEvent("AdMob:Initialized");
            // The flag has to be set before the request, which returns at once while it is false.
            isInitilized = true;
            RequestRewardBasedVideoAds();
        });
}

void AdsManager::SubscribeInterstitial()
{
    // The handlers capture a bare this, which is why the destructor destroys the advertisement
    // first. Subscribing twice would report each event twice.
    interstitial->closed.Subscribe([this] { InterstitialClosed(); });
    interstitial->loaded.Subscribe([this] { InterstitialLoaded(); });
    interstitial->opening.Subscribe([this] { InterstitialLAdOpened(); });
    interstitial->failedToShow.Subscribe([this](const eh::AdError&) { InterstitialFailed(); });
    interstitial->failedToLoad.Subscribe([this](const eh::AdError&) { InterstitialLoadFailed(); });
}

void AdsManager::SubscribeRewarded()
{
    // An episode ends through failedToShow or userEarnedReward; closed just loads the next
    // advertisement.
    rewardBasedVideo->closed.Subscribe([this] { HandleOnAdClosed(); });
    rewardBasedVideo->failedToShow.Subscribe([this](const eh::AdError&) { RewardedFailedShow(); });
    rewardBasedVideo->loaded.Subscribe([this] { RewardedAdLoaded(); });
    rewardBasedVideo->opening.Subscribe([this] { RewardedOpening(); });
    rewardBasedVideo->failedToLoad.Subscribe([this](const eh::AdError&) { RewardedLoadFailed(); });
    rewardBasedVideo->userEarnedReward.Subscribe([this](const eh::AdReward&)
                                                 { HandleOnAdRewarded(); });
}

void AdsManager::RequestInterstitial()
{
    // The flag is tested first, so the pointer is not touched before Start has created the object.
    // One that is already loaded is kept.
    if (!isInitilized || interstitial->IsLoaded())
    {
        return;
    }
    Analytics().NewDesignEvent("iAd:Request");
    interstitial->Load(eh::AdRequest{});
}

void AdsManager::RequestRewardBasedVideoAds()
{
    if (!isInitilized)
    {
        return;
    }
    Analytics().NewDesignEvent("rAd:Request");
    rewardBasedVideo->Load(eh::AdRequest{});
}

// A loaded advertisement is shown, and its episode ends later in InterstitialClosed or
// InterstitialFailed. With none loaded, the episode ends at once and a load is started for the
// next call, so the caller is not kept waiting.
void AdsManager::showInstertitial()
{
    Analytics().NewDesignEvent("iAd:Show");
    if (!isInitilized)
    {
        return;
    }
    if (interstitial->IsLoaded())
    {
        interstitial->Show();
        return;
    }
    RequestInterstitial();
    RewardedCallback();
}

void AdsManager::showRewardVideoAds()
{
    // The request is counted even when nothing can be shown yet.
    Analytics().NewDesignEvent("rAd:Show");
    if (!isInitilized)
    {
        return;
    }
    if (rewardBasedVideo->IsLoaded())
    {
        rewardBasedVideo->Show();
        return;
    }
    // The mark is set before the signal, so the Update that takes the signal also finds the mark
    // and clears it.
    isAdFailed = true;
    RewardedCallback();
    RequestRewardBasedVideoAds();
}

void AdsManager::RewardedCallback()
{
    // This only raises a flag, which is what lets a handler call it on the library's thread;
    // Update does the rest.
    callbackCalled = true;
}

int AdsManager::AddOnReward(OnRewardUser callback)
{
    return Subscribe(onReward, std::move(callback));
}

void AdsManager::RemoveOnReward(int id)
{
    Unsubscribe(onReward, id);
}

int AdsManager::AddOnFailReward(OnRewardUser callback)
{
    return Subscribe(onFailReward, std::move(callback));
}

void AdsManager::RemoveOnFailReward(int id)
{
    Unsubscribe(onFailReward, id);
}

void AdsManager::InterstitialLoaded()
{
    Analytics().NewAdEvent(eh::AdAction::Loaded, eh::AdType::Interstitial, kNetwork,
                           instertitialAdID);
    Analytics().NewDesignEvent("iAd:Loaded");
}

void AdsManager::InterstitialLAdOpened()
{
    Analytics().NewAdEvent(eh::AdAction::Show, eh::AdType::Interstitial, kNetwork,
                           instertitialAdID);
    Analytics().NewDesignEvent("iAd:Open");
}

void AdsManager::InterstitialFailed()
{
    Analytics().NewAdEvent(eh::AdAction::FailedShow, eh::AdType::Interstitial, kNetwork,
                           instertitialAdID);
    Analytics().NewDesignEvent("iAd:Failed");
    // A failed showing ends the episode just as a closed one does.
    RewardedCallback();
}

void AdsManager::InterstitialLoadFailed()
{
    // Only reported: nothing pauses the game for an advertisement, so a time scale of 0 here is
    // the player's own pause, which must hold.
    Analytics().NewDesignEvent("iAd:NoInventory");
}

void AdsManager::InterstitialClosed()
{
    RewardedCallback();
    Analytics().NewDesignEvent("iAd:Displayed");
    // The closed advertisement is used up, so the next one is fetched now to be ready for a later
    // call.
    RequestInterstitial();
}

void AdsManager::RewardedAdLoaded()
{
    Analytics().NewAdEvent(eh::AdAction::Loaded, eh::AdType::RewardedVideo, kNetwork,
                           rewardVideoAdID);
    Analytics().NewDesignEvent("rAd:Loaded");
}

void AdsManager::RewardedOpening()
{
    Analytics().NewAdEvent(eh::AdAction::Show, eh::AdType::RewardedVideo, kNetwork,
                           rewardVideoAdID);
    Analytics().NewDesignEvent("rAd:Open");
}

void AdsManager::RewardedFailedShow()
{
    // The order matters across threads: were the signal raised first, Update could clear the mark
    // before it was set, and it would stay on into the next episode.
    isAdFailed = true;
    RewardedCallback();
    Analytics().NewAdEvent(eh::AdAction::FailedShow, eh::AdType::RewardedVideo, kNetwork,
                           rewardVideoAdID);
    Analytics().NewDesignEvent("rAd:Failed");
}

void AdsManager::RewardedLoadFailed()
{
    // A failed load is not a failed showing, so isAdFailed stays as it is. There is no retry here;
    // showRewardVideoAds asks again when it finds nothing loaded.
    Analytics().NewDesignEvent("rAd:NoInventory");
}

void AdsManager::HandleOnAdClosed()
{
    // Closing says nothing about a reward, which HandleOnAdRewarded handles on its own event.
    RequestRewardBasedVideoAds();
}

void AdsManager::HandleOnAdRewarded()
{
    Analytics().NewAdEvent(eh::AdAction::RewardReceived, eh::AdType::RewardedVideo, kNetwork,
                           rewardVideoAdID);
    Analytics().NewDesignEvent("rAd:Displayed");
    // isAdFailed is left alone, so an earned reward is not marked as a failure.
    RewardedCallback();
}
