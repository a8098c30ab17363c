/*
 * Checks how AdsManager drives the advertising library, mainly by comparing the exact order of
 * entries in the fixture's journal. A show or request call reaches the library at once, and the
 * library's answers arrive as its clock moves on. The end of an ad episode is held until an engine
 * frame hands it off and writes "Rewarde User via update". Latencies and forced failures have to
 * be set before StartGame or StartReady, which pass them to the library. The last test swaps the
 * manual clock for the real one, so episodes end on the library's own thread.
 */
#include "services/AdsManager.h"

#include "services/ServicesFixture.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace eh;
using namespace eh::test;

namespace
{

using Events = std::vector<std::string>;

TEST_F(ServicesTest, StartUpInitialisesThenPreloadsOnlyARewardedAdvertisement)
{
    StartGame();
    Seconds(2.0f);

    const Events expected{
        "ZQ >> Init Ads Manager", "AdMob:Init",  "ZQ >> HandleInitCompleteAction Ads Manager",
        "AdMob:Initialized",      "rAd:Request", "rAd:Loaded"};
    // The journal also holds lines from the other start-up services, so only the expected entries
    // are kept. Order and repeats survive the filter: a second "rAd:Request" would make the
    // comparison fail.
    Events seen;
    for (const std::string& entry : Journal())
    {
        if (std::find(expected.begin(), expected.end(), entry) != expected.end())
            seen.push_back(entry);
    }
    EXPECT_EQ(seen, expected);
    // The filter above drops entries that are not in the expected list, so a stray full-screen
    // request has to be looked for separately.
    EXPECT_FALSE(Contains("iAd:Request"));
    EXPECT_TRUE(Ads().rewardBasedVideo->IsLoaded());
    EXPECT_FALSE(Ads().interstitial->IsLoaded());

    const AdRequestConfiguration configuration = AdsLibrary::Get().RequestConfiguration();
    EXPECT_EQ(configuration.childDirected, ChildDirectedTag::Unspecified);
    EXPECT_EQ(configuration.testDevices,
              (std::vector<std::string>{"SIMULATOR", AdsAccount{}.testDeviceId}));
    EXPECT_TRUE(AdsLibrary::Get().PausesOnBackground());
}

TEST_F(ServicesTest, AccountValuesComeFromTheSettingsAndAreNeverLogged)
{
    // StartGame would configure the library with a default account, so this test configures it by
    // hand and spawns the manager itself. The four values differ from each other, so a mix-up
    // between the two unit ids would show.
    AdsAccount account;
    account.appId = "1111111111111111~2222222222";
    account.interstitialUnitId = "1111111111111111/3333333333";
    account.rewardedUnitId = "1111111111111111/4444444444";
    account.testDeviceId = "ABCDEF0123456789ABCDEF0123456789";
    AdsLibrary::Get().Configure(account, adsBehaviour);
    AdsLibrary::Get().UseManualClock();
    SceneObject& object = Spawn("Ads");
    AdsManager& service = object.AddComponent<AdsManager>();
    Frame();
    Seconds(2.0f);
    service.showInstertitial();
    Seconds(2.0f);

    EXPECT_EQ(service.appId, account.appId);
    EXPECT_EQ(service.interstitial->UnitId(), account.interstitialUnitId);
    EXPECT_EQ(service.rewardBasedVideo->UnitId(), account.rewardedUnitId);
    EXPECT_EQ(AdsLibrary::Get().RequestConfiguration().testDevices.back(), account.testDeviceId);
    // The captured log is searched rather than the journal, whose sinks are installed only by
    // StartGame. By now it covers initialisation, the rewarded preload and a full-screen show.
    for (const LogLine& line : Lines())
    {
        for (const std::string& secret : {account.appId, account.interstitialUnitId,
                                          account.rewardedUnitId, account.testDeviceId})
        {
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        }
    }
}

TEST_F(ServicesTest, ShowingBeforeInitialisationOnlyReportsTheShow)
{
    StartGame();
    // One frame is about 0.017 s, well short of the 0.5 s initialisation latency. The three
    // further frames below still end before it, so every call here meets an uninitialised library.
    Frame();
    ClearJournal();

    Ads().showInstertitial();
    Ads().showRewardVideoAds();
    Ads().RequestInterstitial();
    Frame(3);

    EXPECT_EQ(Journal(), (Events{"iAd:Show", "rAd:Show"}));
    EXPECT_FALSE(Ads().isAdFailed);
}

TEST_F(ServicesTest, ShowingWithNothingLoadedRequestsAndEndsTheEpisodeAtOnce)
{
    StartReady();

    Ads().showInstertitial();
    // Checked before any frame runs: the request is made inside the show call itself. The hand-off
    // line appears only after the next frame.
    EXPECT_EQ(Journal(), (Events{"iAd:Show", "iAd:Request"}));
    Frame();
    EXPECT_EQ(Count("Rewarde User via update"), 1);
    Seconds(1.1f);
    EXPECT_TRUE(Ads().interstitial->IsLoaded());
    // The count is still 1 after the requested ad has loaded, so a finished load must not count as
    // another end of an episode.
    EXPECT_EQ(Count("Rewarde User via update"), 1);
}

TEST_F(ServicesTest, RewardedShowWithNothingLoadedFlagsTheFailureUntilTheHandOff)
{
    // StartReady cannot be used here because it asserts that a rewarded ad has loaded. The 2 s
    // below cover the 0.5 s initialisation and the 1 s load, which then comes back without an ad.
    adsBehaviour.forceNoFill = true;
    StartGame();
    Seconds(2.0f);
    ASSERT_TRUE(Contains("rAd:NoInventory"));
    ClearJournal();

    Ads().showRewardVideoAds();
    // The flag is visible only between the failed show and the next frame, whose hand-off clears
    // it.
    EXPECT_TRUE(Ads().isAdFailed);
    EXPECT_EQ(Journal(), (Events{"rAd:Show", "rAd:Request"}));
    Frame();
    EXPECT_FALSE(Ads().isAdFailed);
    EXPECT_EQ(Count("Rewarde User via update"), 1);
}

TEST_F(ServicesTest, RequestsWhileLoadedOnlyReloadTheRewardedAdvertisement)
{
    StartReady();
    // Start-up preloads just the rewarded ad, so the full-screen one is loaded here first. The
    // second round of requests then meets two loaded ads: the full-screen request is dropped,
    // while the rewarded one goes out again.
    Ads().RequestInterstitial();
    Seconds(1.1f);
    ClearJournal();

    Ads().RequestInterstitial();
    Ads().RequestRewardBasedVideoAds();
    Seconds(1.1f);

    EXPECT_EQ(Journal(), (Events{"rAd:Request", "rAd:Loaded"}));
}

TEST_F(ServicesTest, FullScreenCloseReportsDisplayedThenPreloadsTheNext)
{
    StartReady();
    Ads().RequestInterstitial();
    Seconds(1.1f);
    ClearJournal();

    Ads().showInstertitial();
    Frame();
    EXPECT_EQ(Journal(), (Events{"iAd:Show", "iAd:Open"}));
    EXPECT_EQ(Count("Rewarde User via update"), 0) << "the episode ends when the ad closes";
    // With the frame above, about 5.02 s have passed since the show, just over the 5 s ad
    // duration. The request made on closing needs another 1 s, so "iAd:Loaded" cannot be in the
    // journal yet.
    Seconds(5.0f);

    EXPECT_EQ(Journal(), (Events{"iAd:Show", "iAd:Open", "iAd:Displayed", "iAd:Request",
                                 "Rewarde User via update"}));
    Seconds(1.1f);
    EXPECT_TRUE(Contains("iAd:Loaded"));
}

TEST_F(ServicesTest, RewardedEpisodeReportsTheRewardAndPreloadsOnClose)
{
    StartReady();

    Ads().showRewardVideoAds();
    // 5.1 s is long enough for the 5 s ad to close and be handed off, and too short for the 1 s
    // load that follows. A longer wait would add "rAd:Loaded" and break the exact comparison.
    Seconds(5.1f);

    EXPECT_EQ(Journal(), (Events{"rAd:Show", "rAd:Open", "rAd:Displayed", "rAd:Request",
                                 "Rewarde User via update"}));
    EXPECT_FALSE(Ads().isAdFailed);
}

TEST_F(ServicesTest, ShowFailuresAreReportedAndEndTheEpisode)
{
    adsBehaviour.showFails = true;
    StartReady();
    Ads().RequestInterstitial();
    Seconds(1.1f);
    ClearJournal();

    Ads().showInstertitial();
    // Frame() is split into its two halves here. Moving only the library's clock delivers the
    // failure, so the state before the hand-off can be checked; Step() then runs the engine frame
    // that performs it.
    AdsLibrary::Get().AdvanceClock(kFrame);
    EXPECT_EQ(Journal(), (Events{"iAd:Show", "iAd:Failed"}));
    Step();
    EXPECT_EQ(Count("Rewarde User via update"), 1);

    ClearJournal();
    Ads().showRewardVideoAds();
    AdsLibrary::Get().AdvanceClock(kFrame);
    EXPECT_EQ(Journal(), (Events{"rAd:Show", "rAd:Failed"}));
    EXPECT_TRUE(Ads().isAdFailed);
    Step();
    EXPECT_FALSE(Ads().isAdFailed);
}

TEST_F(ServicesTest, FullScreenLoadFailureLeavesThePlayersPauseAlone)
{
    adsBehaviour.forceNoFill = true;
    StartGame();
    Seconds(2.0f);
    GameTime().timeScale = 0.0f; // the pause button

    Ads().RequestInterstitial();
    // The clock jumps past the 1 s load latency in one go, without running the engine, so the
    // failure has arrived before the frames below run.
    AdsLibrary::Get().AdvanceClock(1.1);
    EXPECT_TRUE(Contains("iAd:NoInventory"));
    Frame(3);
    EXPECT_EQ(GameTime().timeScale, 0.0f);
    // The journal was never cleared, so this also covers the rewarded preload that failed during
    // start-up: neither load failure may end an episode.
    EXPECT_FALSE(Contains("Rewarde User via update"));
}

TEST_F(ServicesTest, SecondShowInTheSameFrameFindsNothingLoadedInsteadOfFailing)
{
    struct Case
    {
        const char* kind;
        // A pointer to the show method lets both kinds of ad go through the same steps, and the
        // prefix picks out their journal entries.
        void (AdsManager::*show)();
        const char* prefix;
    };
    const Case cases[] = {{"full-screen", &AdsManager::showInstertitial, "iAd:"},
                          {"rewarded", &AdsManager::showRewardVideoAds, "rAd:"}};
    StartReady();
    Ads().RequestInterstitial();
    Seconds(1.1f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        const std::string prefix = c.prefix;
        ClearJournal();
        (Ads().*c.show)();
        (Ads().*c.show)();
        // Both shows happen before this frame. The first uses up the loaded ad, so the second has
        // to take the nothing-loaded path: one open, one request and no failure.
        Frame();
        EXPECT_EQ(Count(prefix + "Open"), 1);
        EXPECT_EQ(Count(prefix + "Request"), 1) << "the second show asks for the next one";
        EXPECT_EQ(Count(prefix + "Failed"), 0);
        Seconds(6.0f); // the first one runs to its end
        EXPECT_EQ(Count(prefix + "Displayed"), 1);
    }
}

TEST_F(ServicesTest, SeveralEndsBetweenTwoFramesCollapseIntoOneHandOff)
{
    StartReady();
    AdsManager::RewardedCallback();
    AdsManager::RewardedCallback();
    // Two ends before a frame leave a single pending hand-off. The first frame performs it and the
    // second must find nothing left.
    Frame(2);
    EXPECT_EQ(Count("Rewarde User via update"), 1);
}

TEST_F(ServicesTest, RewardSubscriptionsAreKeptButNotRaisedByTheHandOff)
{
    StartReady();
    int rewards = 0;
    const int id = AdsManager::AddOnReward([&] { ++rewards; });
    // Both kinds of subscriber raise the same counter, so a single zero at the end rules out
    // either being called.
    const int failId = AdsManager::AddOnFailReward([&] { ++rewards; });

    Ads().showRewardVideoAds();
    Seconds(5.1f);
    AdsManager::RemoveOnReward(id);
    AdsManager::RemoveOnFailReward(failId);

    EXPECT_EQ(Count("Rewarde User via update"), 1);
    EXPECT_EQ(rewards, 0);
}

/// Ends 10,000 full-screen episodes on the library's own thread, with the library on a real clock
/// and no latencies, while the main thread runs frames; a new episode starts only once the last
/// one has been handed off, so each must be seen exactly once.
TEST_F(ServicesTest, EveryEpisodeEndedOnTheLibraryThreadIsHandedOff)
{
    adsBehaviour.initLatency = 0.0;
    adsBehaviour.loadLatency = 0.0;
    adsBehaviour.adDuration = 0.0;
    StartGame();
    // StartGame selects the manual clock, so the switch has to come after it. From here on the
    // loops call Step() and not Frame(), which would move the manual clock.
    AdsLibrary::Get().UseRealClock();
    std::atomic<int> handOffs{0};
    const int sink = Log::AddSink(
        [&](LogKind, std::string_view text)
        {
            if (text == "Rewarde User via update")
                ++handOffs;
        });

    // The library's thread runs on the real clock, so wait on wall time rather than a count of
    // frames: on a busy machine its thread may not run for many frames.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Both loops share this one limit of 120 s. If a hand-off is lost, waiting stops at the
    // deadline and the checks at the end fail, instead of the test hanging.
    const auto inTime = [&] { return std::chrono::steady_clock::now() < deadline; };
    while (!Contains("AdMob:Initialized") && inTime())
    {
        Step();
        std::this_thread::yield();
    }
    ASSERT_TRUE(Contains("AdMob:Initialized")) << "a request before initialisation is ignored";
    Ads().RequestInterstitial();

    constexpr int kEpisodes = 10000;
    // Runs at most one ahead of handOffs. After the first show it is 1 against 0, which blocks a
    // second show until the hand-off makes them equal; overlapping episodes could otherwise
    // collapse into one hand-off and spoil the count.
    int shown = 0;
    while (handOffs < kEpisodes && inTime())
    {
        Step();
        std::this_thread::yield();
        // Closing pre-loads the next one; show it once the last end has been handed off.
        if (shown == handOffs && shown < kEpisodes && Ads().interstitial->IsLoaded())
        {
            Ads().showInstertitial();
            ++shown;
        }
    }
    Log::RemoveSink(sink);

    EXPECT_EQ(shown, kEpisodes);
    EXPECT_EQ(handOffs, kEpisodes);
    EXPECT_EQ(Count("iAd:Displayed"), kEpisodes);
}

} // namespace
