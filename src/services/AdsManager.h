#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/libs/AdObject.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eh
{
struct AdsInitStatus;
} // namespace eh

/// The advertising service: configures and initialises the advertising library, keeps one
/// full-screen and one rewarded advertisement ready, shows them on request and reports every step
/// to analytics. Lives in scene 0 and survives every later load. Showing is fire-and-forget.
class AdsManager : public eh::Component
{
public:
    /// A parameterless reward callback.
    using OnRewardUser = std::function<void()>;

    AdsManager();
    ~AdsManager() override;

    // Account values, from the settings (never logged).
    std::string appId;
    std::string instertitialAdID;
    std::string rewardVideoAdID;

    std::shared_ptr<eh::FullScreenAd> interstitial;
    std::shared_ptr<eh::RewardedAd> rewardBasedVideo;

private:
    // Written on the main thread, read by handlers on the library's thread.
    std::atomic<bool> isInitilized{false};

public:
    /// A rewarded advertisement was asked for and not shown; set on either thread.
    std::atomic<bool> isAdFailed{false};

    static eh::Ref<AdsManager> Instance;

    void Wake() override;
    void Start() override;
    void Update() override;

    void RequestInterstitial();
    void RequestRewardBasedVideoAds();
    void showInstertitial();
    void showRewardVideoAds();

    /// Ends an advertisement episode; safe from any thread.
    static void RewardedCallback();

    /// Subscriptions to rewards; the returned id removes the callback again.
    static int AddOnReward(OnRewardUser callback);
    static void RemoveOnReward(int id);
    static int AddOnFailReward(OnRewardUser callback);
    static void RemoveOnFailReward(int id);

    using Self = AdsManager;
    static void Describe(eh::TypeBuilder<Self>& t)
    {
        t.EH_OP(RequestInterstitial)
            .EH_OP(RequestRewardBasedVideoAds)
            .EH_OP(showInstertitial)
            .EH_OP(showRewardVideoAds);
    }

private:
    void Init();
    void HandleInitCompleteAction(const eh::AdsInitStatus& initstatus);
    void SubscribeInterstitial();
    void SubscribeRewarded();
    /// A later copy of the service, destroyed at wake; the engine may still run its hooks once.
    bool IsDuplicate() const;

    void InterstitialLoaded();
    void InterstitialLAdOpened();
    void InterstitialFailed();
    void InterstitialLoadFailed();
    void InterstitialClosed();
    void RewardedAdLoaded();
    void RewardedOpening();
    void RewardedFailedShow();
    void RewardedLoadFailed();
    void HandleOnAdClosed();
    void HandleOnAdRewarded();

    static std::atomic<bool> callbackCalled;

    static std::vector<std::pair<int, OnRewardUser>> onReward;
    static std::vector<std::pair<int, OnRewardUser>> onFailReward;
};
