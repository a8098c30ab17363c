/*
 * Drives the simulated advertising library through initialising, loading, showing and closing, and
 * checks which events come out, in what order and on which thread. Most tests use a manual clock:
 * AdvanceClock moves time on, the library's own thread runs what has come due, and the test then
 * reads the events from EventLog. Initialising comes before loading, and loading before showing;
 * breaking that order produces failure events, which are tested as well. The last two tests put
 * load on the hand-off from other threads to the main thread, which takes effect as frames are
 * stepped.
 */
#include "platform/libs/AdsLibrary.h"

#include "support/EngineFixture.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace eh;
using namespace eh::test;

namespace
{

/// Records the events of ad objects, and whether each arrived on the library's thread.
class EventLog
{
public:
    // Runs on the thread that raised the event while the test reads from the main thread, hence
    // the lock. The negated flag adds 1 for an event off the library's thread and 0 otherwise.
    void Add(std::string event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        offLibraryThread_ += !AdsLibrary::Get().IsLibraryThread();
    }
    // The handlers hold a plain pointer to this log, so the log has to outlive any event the
    // library may still raise.
    void Watch(const std::shared_ptr<AdObject>& ad)
    {
        ad->loaded.Subscribe([this] { Add("loaded"); });
        ad->failedToLoad.Subscribe([this](const AdError& e)
                                   { Add("failed to load: " + e.message); });
        ad->opening.Subscribe([this] { Add("opening"); });
        ad->closed.Subscribe([this] { Add("closed"); });
        ad->failedToShow.Subscribe([this](const AdError& e)
                                   { Add("failed to show: " + e.message); });
    }
    void Watch(const std::shared_ptr<RewardedAd>& ad)
    {
        // The cast selects the overload for AdObject; passing `ad` as it is would call this same
        // function again without end.
        Watch(std::static_pointer_cast<AdObject>(ad));
        ad->userEarnedReward.Subscribe(
            [this](const AdReward& r)
            { Add("reward " + r.type + " " + std::to_string(r.amount)); });
    }
    /// The events so far, emptying the record.
    std::vector<std::string> Take()
    {
        // Leaves an empty list behind, so successive calls each return just the events since the
        // one before. The thread counter is not cleared and covers the whole test.
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }
    int OffLibraryThread() const
    {
        std::lock_guard lock(mutex_);
        return offLibraryThread_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    int offLibraryThread_ = 0;
};

using Events = std::vector<std::string>;

class AdsLibraryTest : public EngineFixture
{
protected:
    // The library is a single instance shared by the tests, so whatever an earlier one left is
    // reset first. The three times differ from each other, so a step of the clock can be matched
    // to the stage it completes.
    AdsLibraryTest()
    {
        library.Reset();
        library.UseManualClock();
        AdsBehaviour behaviour;
        behaviour.initLatency = 0.5;
        behaviour.loadLatency = 1.0;
        behaviour.adDuration = 5.0;
        library.SetBehaviour(behaviour);
    }
    // Joins the library's thread before the handlers' state goes away.
    ~AdsLibraryTest() override { library.Reset(); }

    // Advances by the latency in force, so it also works after a test has changed it. A failed
    // ASSERT here leaves this helper, not the test that called it.
    void Initialise()
    {
        library.Initialize(nullptr);
        library.AdvanceClock(library.Behaviour().initLatency);
        ASSERT_TRUE(library.IsInitialized());
    }
    // Starts from the current settings, so fields that `change` does not touch keep their values.
    void ChangeBehaviour(const std::function<void(AdsBehaviour&)>& change)
    {
        AdsBehaviour behaviour = library.Behaviour();
        change(behaviour);
        library.SetBehaviour(behaviour);
    }

    AdsLibrary& library = AdsLibrary::Get();
    EventLog log;
};

TEST_F(AdsLibraryTest, InitialisationCompletesOnceOnTheLibraryThreadAfterItsLatency)
{
    // Atomic because the handler writes them on the library's thread and the test reads them on
    // the main thread.
    std::atomic<int> calls = 0;
    std::atomic<bool> onLibraryThread = false;
    std::atomic<std::size_t> adapters = 0;
    library.Initialize(
        [&](const AdsInitStatus& status)
        {
            ++calls;
            onLibraryThread = library.IsLibraryThread();
            adapters = status.adapters.size();
        });
    EXPECT_EQ(calls, 0) << "never inside the call";
    // The check straight after this counts on AdvanceClock returning only once the due work has
    // run. 0.4 s falls short of the 0.5 s latency, and the next 0.1 s completes it.
    library.AdvanceClock(0.4);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(library.IsInitialized());
    library.AdvanceClock(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onLibraryThread);
    EXPECT_GT(adapters, 0u);
    // Time well past the latency would bring out a second completion if one were queued.
    library.AdvanceClock(10.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(library.InitializeCount(), 1);
}

TEST_F(AdsLibraryTest, RunOnMainThreadRunsTheActionOnTheMainThreadInALaterFrame)
{
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::pair<std::thread::id, uint64_t>> runs; // touched on the main thread only
    library.Initialize(
        [&](const AdsInitStatus&)
        {
            // Called on the library's thread, where it only queues the action; the action records
            // the thread and frame in which it really runs.
            library.RunOnMainThread(
                [&]
                { runs.emplace_back(std::this_thread::get_id(), GetEngine().time.frameCount); });
        });
    library.AdvanceClock(0.5);
    EXPECT_TRUE(runs.empty()) << "handed off, not run on the library thread";
    Step(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, mainThread);
    // Further frames show that the action was dropped from the queue after its first run.
    Step(3);
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(AdsLibraryTest, AnEpisodeRaisesItsEventsInOrderOnTheLibraryThread)
{
    struct Case
    {
        AdKind kind;
        Events closing;
    };
    const std::vector<Case> cases = {
        {AdKind::FullScreen, {"closed"}},
        {AdKind::Rewarded, {"reward Reward 1.000000", "closed"}},
    };
    Initialise();
    library.SetRequestConfiguration({ChildDirectedTag::Unspecified, {"SIMULATOR", "ABC"}});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind == AdKind::FullScreen ? "full screen" : "rewarded");
        // Typed as the base so the steps below serve both kinds. The rewarded one is watched
        // before it is assigned here, because the Watch overload is picked by static type and a
        // base pointer would leave the reward unrecorded.
        std::shared_ptr<AdObject> ad;
        if (c.kind == AdKind::FullScreen)
        {
            ad = FullScreenAd::Create("pub/1");
            log.Watch(ad);
        }
        else
        {
            auto rewarded = RewardedAd::Create("pub/2");
            log.Watch(rewarded);
            ad = rewarded;
        }
        ad->Load(AdRequest{});
        library.AdvanceClock(0.9);
        EXPECT_FALSE(ad->IsLoaded());
        library.AdvanceClock(0.1);
        EXPECT_TRUE(ad->IsLoaded());
        EXPECT_EQ(log.Take(), Events{"loaded"});

        ad->Show();
        // Moves no time, but lets the library's thread carry out the show that was just requested.
        library.AdvanceClock(0.0);
        EXPECT_FALSE(ad->IsLoaded()) << "a shown advertisement is used up";
        EXPECT_EQ(log.Take(), Events{"opening"});
        library.AdvanceClock(2.0);
        const auto shown = library.AdOnScreen();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->kind, c.kind);
        EXPECT_EQ(shown->unitId, ad->UnitId());
        // 2 s of the 5 s duration have passed. The remaining 3 s are stepped below, and the
        // closing events come exactly at the end.
        EXPECT_DOUBLE_EQ(shown->timeLeft, 3.0);
        EXPECT_TRUE(shown->testAd);

        library.AdvanceClock(3.0);
        EXPECT_EQ(log.Take(), c.closing);
        EXPECT_FALSE(library.AdOnScreen());
    }
    EXPECT_EQ(log.OffLibraryThread(), 0);
}

TEST_F(AdsLibraryTest, FailuresArriveAsEvents)
{
    struct Case
    {
        const char* what;
        // When false, the case loads on a library that was never initialised, and the load fails
        // with its own message.
        bool initialise;
        std::function<void(AdsBehaviour&)> behaviour;
        bool load;
        Events events;
    };
    const std::vector<Case> cases = {
        {"load before initialising",
         false,
         [](AdsBehaviour&) {},
         true,
         {"failed to load: the advertising library is not initialised",
          "failed to show: no advertisement is loaded"}},
        {"no fill",
         true,
         [](AdsBehaviour& b) { b.forceNoFill = true; },
         true,
         {"failed to load: no advertisement to show",
          "failed to show: no advertisement is loaded"}},
        {"fill rate 0",
         true,
         [](AdsBehaviour& b) { b.fillRate = 0.0; },
         true,
         {"failed to load: no advertisement to show",
          "failed to show: no advertisement is loaded"}},
        {"show without load",
         true,
         [](AdsBehaviour&) {},
         false,
         {"failed to show: no advertisement is loaded"}},
        {"show fails",
         true,
         [](AdsBehaviour& b) { b.showFails = true; },
         true,
         {"loaded", "failed to show: the advertisement could not be shown"}},
        {"no reward",
         true,
         [](AdsBehaviour& b) { b.rewardEarned = false; },
         true,
         {"loaded", "opening", "closed"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case relies on the reset to undo the settings of the one before: with forceNoFill
        // still set, "show fails" could not get its "loaded" event.
        library.Reset();
        library.UseManualClock();
        if (c.initialise)
            Initialise();
        ChangeBehaviour(c.behaviour);
        auto ad = RewardedAd::Create("pub/2");
        log.Watch(ad);
        if (c.load)
            ad->Load(AdRequest{});
        library.AdvanceClock(1.0);
        // Called in every case, even after a failed load, which is why those cases expect a second
        // failure from the show.
        ad->Show();
        // Longer than the 5 s duration, so an advertisement that did open has also closed by the
        // time the events are compared.
        library.AdvanceClock(10.0);
        EXPECT_EQ(log.Take(), c.events);
        EXPECT_FALSE(ad->IsLoaded());
        EXPECT_FALSE(library.AdOnScreen());
    }
}

TEST_F(AdsLibraryTest, ShowUsesTheAdvertisementUpAtOnce)
{
    Initialise();
    auto ad = FullScreenAd::Create("pub/1");
    log.Watch(ad);
    ad->Load(AdRequest{});
    library.AdvanceClock(1.0);
    ASSERT_TRUE(ad->IsLoaded());

    ad->Show();
    // No clock step separates the show from this check, so the loaded state is cleared inside Show
    // itself. That is what makes the second Show fail instead of using the same advertisement
    // twice.
    EXPECT_FALSE(ad->IsLoaded()) << "before the library's thread has taken the show";
    ad->Show();
    library.AdvanceClock(0.0);
    EXPECT_EQ(log.Take(),
              (Events{"loaded", "opening", "failed to show: no advertisement is loaded"}));
    EXPECT_TRUE(library.AdOnScreen());
}

TEST_F(AdsLibraryTest, OnlyOneAdvertisementIsOnScreenAtATime)
{
    Initialise();
    auto first = FullScreenAd::Create("pub/1");
    auto second = FullScreenAd::Create("pub/1");
    // Only the second is watched, so "opening" from the first does not appear in the expected
    // events.
    log.Watch(second);
    first->Load(AdRequest{});
    second->Load(AdRequest{});
    library.AdvanceClock(1.0);
    first->Show();
    // Both were loaded, so the failure comes from the occupied screen and not from a missing load.
    second->Show();
    library.AdvanceClock(0.0);
    EXPECT_EQ(log.Take(), (Events{"loaded", "failed to show: another advertisement is on screen"}));
    EXPECT_EQ(library.CreatedAdCount(), 2);
}

TEST_F(AdsLibraryTest, FillFollowsTheRateAndRepeatsWithTheSeed)
{
    Initialise();
    // Returns one character per load, '1' for filled and '0' for not, in the order the outcomes
    // arrived. The string is written on the library's thread without a lock and read only after
    // AdvanceClock has returned.
    const auto outcomes = [&](std::uint64_t seed)
    {
        ChangeBehaviour(
            [seed](AdsBehaviour& b)
            {
                b.fillRate = 0.5;
                b.seed = seed;
                b.loadLatency = 0.0;
            });
        auto ad = FullScreenAd::Create("pub/1");
        std::string filled;
        ad->loaded.Subscribe([&] { filled += '1'; });
        ad->failedToLoad.Subscribe([&](const AdError&) { filled += '0'; });
        // The latency is 0, so all 200 loads are due at once and the single clock step below
        // settles them.
        for (int i = 0; i < 200; ++i)
            ad->Load(AdRequest{});
        library.AdvanceClock(0.0);
        return filled;
    };
    const std::string first = outcomes(7);
    ASSERT_EQ(first.size(), 200u);
    const auto hits = std::count(first.begin(), first.end(), '1');
    // At a rate of 0.5 the mean is 100 with a standard deviation of about 7, so limits 40 away
    // from it leave ample room for any reasonable seed.
    EXPECT_GT(hits, 60);
    EXPECT_LT(hits, 140);
    // Setting the same seed again has to restart the draws; carrying on from the previous run
    // would give a different string.
    EXPECT_EQ(outcomes(7), first);
    EXPECT_NE(outcomes(8), first);
}

TEST_F(AdsLibraryTest, CloseControlEndsTheAdvertisementAndEarlyCloseEarnsNothing)
{
    Initialise();
    ChangeBehaviour([](AdsBehaviour& b) { b.closeAutomatically = false; });
    auto ad = RewardedAd::Create("pub/2");
    log.Watch(ad);

    ad->Load(AdRequest{});
    library.AdvanceClock(1.0);
    ad->Show();
    // One second more than the duration: the reward is earned when the countdown reaches 0,
    // although the advertisement stays up.
    library.AdvanceClock(6.0);
    EXPECT_EQ(log.Take(), (Events{"loaded", "opening", "reward Reward 1.000000"}));
    ASSERT_TRUE(library.AdOnScreen()) << "waits for the close control";
    EXPECT_DOUBLE_EQ(library.AdOnScreen()->timeLeft, 0.0);
    library.CloseShownAd();
    library.AdvanceClock(0.0);
    EXPECT_EQ(log.Take(), Events{"closed"});

    ad->Load(AdRequest{});
    library.AdvanceClock(1.0);
    ad->Show();
    library.AdvanceClock(2.0);
    // Closed after 2 s of 5, before the reward is due. The 10 s that follow would reveal a reward
    // still scheduled.
    library.CloseShownAd();
    library.AdvanceClock(10.0);
    EXPECT_EQ(log.Take(), (Events{"loaded", "opening", "closed"}));
}

TEST_F(AdsLibraryTest, PauseOnBackgroundHoldsTheCountdown)
{
    for (const bool pause : {true, false})
    {
        SCOPED_TRACE(pause ? "pauses" : "runs on");
        library.Reset();
        library.UseManualClock();
        Initialise();
        library.SetPauseOnBackground(pause);
        auto ad = FullScreenAd::Create("pub/1");
        log.Watch(ad);
        ad->Load(AdRequest{});
        library.AdvanceClock(1.0);
        ad->Show();
        library.AdvanceClock(1.0);
        library.SetAppInBackground(true);
        // One second of five was used before this, so 4 s are left. With pausing they are still
        // left after the 100 s; without it the advertisement ends during them.
        library.AdvanceClock(100.0);
        if (pause)
        {
            ASSERT_TRUE(library.AdOnScreen());
            EXPECT_TRUE(library.AdOnScreen()->paused);
            EXPECT_DOUBLE_EQ(library.AdOnScreen()->timeLeft, 4.0);
            library.SetAppInBackground(false);
            // 3.9 s leave 0.1 s of the held countdown, so it is still on screen here and gone
            // after the next step.
            library.AdvanceClock(3.9);
            EXPECT_TRUE(library.AdOnScreen());
            library.AdvanceClock(0.1);
        }
        EXPECT_FALSE(library.AdOnScreen());
        EXPECT_EQ(log.Take(), (Events{"loaded", "opening", "closed"}));
    }
}

TEST_F(AdsLibraryTest, DestroyedAdsAndResetDropWhatIsPending)
{
    Initialise();
    auto pending = FullScreenAd::Create("pub/1");
    auto shown = FullScreenAd::Create("pub/1");
    log.Watch(pending);
    log.Watch(shown);
    shown->Load(AdRequest{});
    library.AdvanceClock(1.0);
    // Started but given no time, so this load is still under way when its object is destroyed.
    pending->Load(AdRequest{});
    shown->Show();
    library.AdvanceClock(0.0);
    EXPECT_EQ(log.Take(), (Events{"loaded", "opening"}));
    pending->Destroy();
    shown->Destroy();
    // Checked without a clock step: Destroy itself takes the advertisement off the screen.
    EXPECT_FALSE(library.AdOnScreen());
    // Long enough for the 1 s load and the 5 s showing to finish, so either would have raised an
    // event if it had survived.
    library.AdvanceClock(10.0);
    EXPECT_TRUE(log.Take().empty());

    auto afterReset = FullScreenAd::Create("pub/1");
    log.Watch(afterReset);
    afterReset->Load(AdRequest{});
    library.Reset();
    EXPECT_FALSE(library.IsInitialized());
    EXPECT_EQ(library.InitializeCount(), 0);
    EXPECT_TRUE(library.RequestConfiguration().testDevices.empty());
    // The library is brought up again and given 10 s, so that a load kept across the reset would
    // have the chance to report.
    library.UseManualClock();
    library.Initialize(nullptr);
    library.AdvanceClock(10.0);
    EXPECT_TRUE(log.Take().empty()) << "the load from before the reset is gone";
}

TEST_F(AdsLibraryTest, AFailingHandlerIsReportedAndTheNextOneStillRuns)
{
    Initialise();
    auto ad = FullScreenAd::Create("pub/1");
    // Subscribed before the log, so the recorded "loaded" shows that the handler after the failing
    // one still ran.
    ad->loaded.Subscribe([] { throw std::runtime_error("handler broke"); });
    log.Watch(ad);
    ad->Load(AdRequest{});
    library.AdvanceClock(1.0);
    EXPECT_EQ(log.Take(), Events{"loaded"});
    // The handler failed on the library's thread; a frame is stepped on the main thread before its
    // report is looked for.
    Step(1);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("handler broke"), std::string::npos);
    // The report names the event as well as the error text.
    EXPECT_NE(Errors()[0].find("loaded"), std::string::npos);
}

// Episodes run back to back on the library thread, each ending with a hand-off to the main
// thread, while the main thread runs frames: every hand-off arrives once, in order.
TEST_F(AdsLibraryTest, TenThousandEpisodesEndedOnTheLibraryThreadAreEachHandedOffOnce)
{
    constexpr int kEpisodes = 10000;
    Initialise();
    ChangeBehaviour(
        [](AdsBehaviour& b)
        {
            b.loadLatency = 0.0;
            b.adDuration = 0.0;
        });
    // From here the library's thread runs by itself, so episodes overlap with the frames stepped
    // below.
    library.UseRealClock();
    auto ad = RewardedAd::Create("pub/2");
    std::atomic<int> ended = 0;
    std::vector<int> seen; // main thread only
    int outOfOrder = 0;
    // Each handler starts the next stage: loaded shows, and closed loads again. The pointer is
    // captured by reference, since a copy kept in the object's own handler would hold the object
    // alive for ever.
    ad->loaded.Subscribe([&] { ad->Show(); });
    ad->closed.Subscribe(
        [&]
        {
            // Numbered on the library's thread and captured by value, because `ended` may have
            // moved on by the time the main thread runs the action.
            const int episode = ended++;
            library.RunOnMainThread(
                [&, episode]
                {
                    // Each number must be one above the last: after 41 only 42 is accepted, so a
                    // lost, repeated or swapped hand-off is counted.
                    outOfOrder += !seen.empty() && seen.back() + 1 != episode;
                    seen.push_back(episode);
                });
            // Episode 9999 is the last: 9999 + 1 is not below 10000, so no further load starts.
            if (episode + 1 < kEpisodes)
                ad->Load(AdRequest{});
        });
    ad->Load(AdRequest{});
    // The frame limit turns a lost hand-off into a failed count instead of an endless loop.
    for (int frame = 0; frame < 1000000 && static_cast<int>(seen.size()) < kEpisodes; ++frame)
    {
        Step(1);
        std::this_thread::yield();
    }
    // Stops the library's thread before the results are compared and before the locals its
    // handlers refer to go out of scope.
    library.Reset();
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kEpisodes));
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(ended, kEpisodes);
    EXPECT_TRUE(Errors().empty());
}

// The run-on-main-thread facility under load: each callback runs once, in order per producer.
TEST_F(AdsLibraryTest, CallbacksPostedFromEightThreadsRunOnceInOrderPerProducer)
{
    constexpr int kProducers = 8;
    constexpr int kEach = 100000;
    // For each producer, the number its next callback should carry.
    std::vector<int> next(kProducers, 0); // main thread only
    int outOfOrder = 0;
    std::atomic<int> finishedProducers = 0;
    std::vector<std::thread> producers;
    for (int producer = 0; producer < kProducers; ++producer)
    {
        producers.emplace_back(
            [&, producer]
            {
                for (int i = 0; i < kEach; ++i)
                {
                    // The producer and `i` are captured by value since the loop has moved on when
                    // the callback runs; the shared counters are captured by reference and outlive
                    // it.
                    library.RunOnMainThread(
                        [&next, &outOfOrder, producer, i]
                        {
                            // The expected number is then set from the one that arrived, so a
                            // single gap counts once: 0, 1, 3, 4 gives 1.
                            outOfOrder += next[producer] != i;
                            next[producer] = i + 1;
                        });
                }
                ++finishedProducers;
            });
    }
    // Frames keep running while the producers post, so posting and draining overlap. A producer
    // counts as finished only after its last post.
    while (finishedProducers < kProducers)
        Step(1);
    for (auto& producer : producers)
        producer.join();
    // Callbacks posted after the loop's last frame are still queued, and this frame runs them.
    Step(1);
    EXPECT_EQ(outOfOrder, 0);
    // Reaching 100000 for every producer with nothing out of order means that each callback ran
    // exactly once.
    EXPECT_EQ(next, std::vector<int>(kProducers, kEach));
    EXPECT_EQ(GetEngine().mainThread.Pending(), 0u);
}

} // namespace
