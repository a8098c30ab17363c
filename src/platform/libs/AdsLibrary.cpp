/*
 * Simulates loading, showing and closing advertisements. Load, Show and CloseShownAd queue tasks
 * on the worker, and those tasks check the state again under the one mutex before raising events.
 * A load ends in CompleteLoad; a show goes through BeginShow and PutOnScreenLocked to
 * CountdownOver or FinishShow. Methods ending in Locked expect the mutex to be held, while events
 * and callbacks run after it is released, because they may call back into the library and the
 * mutex is not recursive.
 */
#include "platform/libs/AdsLibrary.h"

#include "platform/Engine.h"

#include <algorithm>

namespace eh
{
namespace
{
// Desktop and headless runs stand where a phone simulator would.
constexpr const char* kThisDevice = "SIMULATOR";
const AdReward kReward{"Reward", 1.0};

AdsInitStatus ReadyStatus()
{
    return AdsInitStatus{{{"StandIn", AdapterStatus{true, "Ready"}}}};
}
} // namespace

// One stay on screen. While it runs, endsAt holds the library time of its end; while it is paused,
// remaining holds the seconds left and endsAt is out of date.
struct AdsLibrary::Episode
{
    std::shared_ptr<AdObject> ad;
    std::uint64_t id = 0;
    double duration = 0.0;
    double endsAt = 0.0;
    double remaining = 0.0;
    // Number of the countdown that may end this episode; each resume takes a new one, so the task
    // of an earlier countdown is ignored.
    std::uint64_t countdown = 0;
    bool paused = false;
    bool runOut = false;
    bool rewardGiven = false;
    bool testAd = false;
};

AdsLibrary& AdsLibrary::Get()
{
    static AdsLibrary library;
    return library;
}

void AdsLibrary::Configure(const AdsAccount& account, const AdsBehaviour& behaviour)
{
    std::lock_guard lock(mutex_);
    account_ = account;
    behaviour_ = behaviour;
    fill_.seed(behaviour.seed);
}

AdsAccount AdsLibrary::Account() const
{
    std::lock_guard lock(mutex_);
    return account_;
}

void AdsLibrary::SetBehaviour(const AdsBehaviour& behaviour)
{
    std::lock_guard lock(mutex_);
    behaviour_ = behaviour;
    fill_.seed(behaviour.seed);
}

AdsBehaviour AdsLibrary::Behaviour() const
{
    std::lock_guard lock(mutex_);
    return behaviour_;
}

void AdsLibrary::SetPauseOnBackground(bool pause)
{
    std::lock_guard lock(mutex_);
    pauseOnBackground_ = pause;
}

bool AdsLibrary::PausesOnBackground() const
{
    std::lock_guard lock(mutex_);
    return pauseOnBackground_;
}

void AdsLibrary::SetRequestConfiguration(const AdRequestConfiguration& configuration)
{
    std::lock_guard lock(mutex_);
    configuration_ = configuration;
}

AdRequestConfiguration AdsLibrary::RequestConfiguration() const
{
    std::lock_guard lock(mutex_);
    return configuration_;
}

void AdsLibrary::Initialize(std::function<void(const AdsInitStatus&)> onComplete)
{
    double latency = 0.0;
    {
        std::lock_guard lock(mutex_);
        ++initializeCount_;
        // A second call made before the first has completed waits the full latency too, and each
        // call gets its own callback.
        latency = initialized_ ? 0.0 : behaviour_.initLatency;
    }
    worker_.Start();
    worker_.Schedule(latency,
                     [this, onComplete = std::move(onComplete)]
                     {
                         {
                             std::lock_guard lock(mutex_);
                             initialized_ = true;
                         }
                         if (onComplete)
                             onComplete(ReadyStatus());
                     });
}

bool AdsLibrary::IsInitialized() const
{
    std::lock_guard lock(mutex_);
    return initialized_;
}

int AdsLibrary::InitializeCount() const
{
    std::lock_guard lock(mutex_);
    return initializeCount_;
}

int AdsLibrary::CreatedAdCount() const
{
    std::lock_guard lock(mutex_);
    return createdAdCount_;
}

void AdsLibrary::NoteCreated()
{
    std::lock_guard lock(mutex_);
    ++createdAdCount_;
}

void AdsLibrary::RunOnMainThread(std::function<void()> action)
{
    Engine::Get().mainThread.Post(std::move(action));
}

bool AdsLibrary::IsLibraryThread() const
{
    return worker_.IsWorkerThread();
}

// The task holds a shared pointer, so the slot lives until the load is done. Whether the library
// is initialised is checked only then: with an initialisation latency of 1 and a load latency of
// 2, both started at 0, the load passes that check.
void AdsLibrary::Load(std::shared_ptr<AdObject> ad)
{
    double latency = 0.0;
    {
        std::lock_guard lock(mutex_);
        latency = behaviour_.loadLatency;
    }
    worker_.Start();
    worker_.Schedule(latency, [this, ad = std::move(ad)] { CompleteLoad(ad); });
}

bool AdsLibrary::DrawFillLocked()
{
    if (behaviour_.forceNoFill)
        return false;
    // The top 53 bits scaled by 2^-53 give a number from 0 up to but not including 1, so a fill
    // rate of 1 always fills and 0 never does; a draw of 0.25 fills at a rate of 0.3.
    const double draw = static_cast<double>(fill_() >> 11) * 0x1.0p-53;
    return draw < behaviour_.fillRate;
}

void AdsLibrary::CompleteLoad(const std::shared_ptr<AdObject>& ad)
{
    if (ad->IsDestroyed())
        return;
    std::optional<AdError> error;
    {
        // The draw comes last, so loads refused for another reason do not use up a number of the
        // seeded sequence. A failure leaves loaded_ as it was.
        std::lock_guard lock(mutex_);
        if (!initialized_)
            error =
                AdError{AdErrorCode::NotInitialized, "the advertising library is not initialised"};
        else if (ad->UnitId().empty())
            error = AdError{AdErrorCode::InvalidUnit, "the unit identifier is empty"};
        else if (!DrawFillLocked())
            error = AdError{AdErrorCode::NoFill, "no advertisement to show"};
        else
            ad->loaded_ = true;
    }
    if (error)
        ad->failedToLoad.Raise(*error);
    else
        ad->loaded.Raise();
}

void AdsLibrary::Show(std::shared_ptr<AdObject> ad)
{
    // Shown or failed, the advertisement is used up from the call on: a second show before the
    // worker takes the first must find nothing loaded.
    bool wasLoaded = false;
    {
        std::lock_guard lock(mutex_);
        wasLoaded = ad->loaded_.exchange(false);
    }
    worker_.Start();
    worker_.Schedule(0.0, [this, ad = std::move(ad), wasLoaded] { BeginShow(ad, wasLoaded); });
}

// wasLoaded was taken when Show was called, because loaded_ has been cleared since and a newer
// load may have set it again.
void AdsLibrary::BeginShow(const std::shared_ptr<AdObject>& ad, bool wasLoaded)
{
    if (ad->IsDestroyed())
        return;
    std::optional<AdError> error;
    {
        std::lock_guard lock(mutex_);
        if (!wasLoaded)
            error = AdError{AdErrorCode::NotLoaded, "no advertisement is loaded"};
        else if (onScreen_)
            error = AdError{AdErrorCode::AnotherAdShowing, "another advertisement is on screen"};
        else if (behaviour_.showFails)
            error = AdError{AdErrorCode::ShowFailed, "the advertisement could not be shown"};
        if (!error)
            PutOnScreenLocked(ad);
    }
    if (error)
        ad->failedToShow.Raise(*error);
    else
        ad->opening.Raise();
}

void AdsLibrary::PutOnScreenLocked(const std::shared_ptr<AdObject>& ad)
{
    onScreen_ = std::make_unique<Episode>();
    Episode& episode = *onScreen_;
    episode.ad = ad;
    episode.id = nextEpisode_++;
    episode.duration = behaviour_.adDuration;
    const auto& devices = configuration_.testDevices;
    episode.testAd = std::find(devices.begin(), devices.end(), kThisDevice) != devices.end();
    // Shown while already in the background: no countdown starts, and the whole duration waits for
    // the return.
    if (inBackground_ && pauseOnBackground_)
    {
        episode.paused = true;
        episode.remaining = episode.duration;
    }
    else
        ScheduleCountdownLocked(episode.duration);
}

void AdsLibrary::ScheduleCountdownLocked(double seconds)
{
    Episode& episode = *onScreen_;
    episode.countdown = nextCountdown_++;
    episode.endsAt = worker_.Now() + seconds;
    worker_.Schedule(seconds, [this, id = episode.id, countdown = episode.countdown]
                     { CountdownOver(id, countdown); });
}

// An advertisement of 30 seconds that pauses after 10 and resumes at 15 gets a new countdown
// ending at 35; the old task still arrives at 30, finds another countdown number and does nothing.
void AdsLibrary::CountdownOver(std::uint64_t episode, std::uint64_t countdown)
{
    std::shared_ptr<AdObject> ad;
    bool reward = false;
    bool close = false;
    {
        std::lock_guard lock(mutex_);
        if (!onScreen_ || onScreen_->id != episode || onScreen_->countdown != countdown ||
            onScreen_->paused)
            return;
        onScreen_->runOut = true;
        ad = onScreen_->ad;
        reward = ad->Kind() == AdKind::Rewarded && behaviour_.rewardEarned;
        onScreen_->rewardGiven = reward;
        close = behaviour_.closeAutomatically;
        if (close)
            onScreen_.reset();
    }
    // RewardedAd is the one class that passes the Rewarded kind to its base, so the cast holds.
    // The reward is raised before closed.
    if (reward)
        static_cast<RewardedAd&>(*ad).userEarnedReward.Raise(kReward);
    if (close)
        ad->closed.Raise();
}

std::optional<ShownAd> AdsLibrary::AdOnScreen() const
{
    std::lock_guard lock(mutex_);
    if (!onScreen_)
        return std::nullopt;
    const Episode& episode = *onScreen_;
    ShownAd shown;
    shown.kind = episode.ad->Kind();
    shown.unitId = episode.ad->UnitId();
    shown.duration = episode.duration;
    shown.paused = episode.paused;
    shown.testAd = episode.testAd;
    // Once the countdown has run out, timeLeft stays at its default of 0.
    if (episode.paused)
        shown.timeLeft = episode.remaining;
    else if (!episode.runOut)
        shown.timeLeft = std::max(0.0, episode.endsAt - worker_.Now());
    return shown;
}

void AdsLibrary::CloseShownAd()
{
    std::uint64_t episode = 0;
    {
        std::lock_guard lock(mutex_);
        if (!onScreen_)
            return;
        // The task carries the episode number, so if this advertisement has gone by the time it
        // runs, a later one is not closed in its place.
        episode = onScreen_->id;
    }
    worker_.Start();
    worker_.Schedule(0.0, [this, episode] { FinishShow(episode); });
}

// When two close requests are queued for one episode, the first removes it and the second finds no
// match, so closed is raised once.
void AdsLibrary::FinishShow(std::uint64_t episode)
{
    std::shared_ptr<AdObject> ad;
    {
        std::lock_guard lock(mutex_);
        if (!onScreen_ || onScreen_->id != episode)
            return;
        ad = std::move(onScreen_->ad);
        onScreen_.reset();
    }
    ad->closed.Raise();
}

// Tasks already queued for the slot stay queued: CompleteLoad and BeginShow return on destroyed_,
// and the countdown finds its episode gone.
void AdsLibrary::Destroy(AdObject& ad)
{
    std::lock_guard lock(mutex_);
    ad.destroyed_ = true;
    ad.loaded_ = false;
    if (onScreen_ && onScreen_->ad.get() == &ad)
        onScreen_.reset();
}

void AdsLibrary::SetAppInBackground(bool inBackground)
{
    std::lock_guard lock(mutex_);
    if (inBackground_ == inBackground)
        return;
    inBackground_ = inBackground;
    if (!onScreen_ || onScreen_->runOut)
        return;
    Episode& episode = *onScreen_;
    if (inBackground && pauseOnBackground_ && !episode.paused)
    {
        episode.remaining = std::max(0.0, episode.endsAt - worker_.Now());
        episode.paused = true;
    }
    else if (!inBackground && episode.paused)
    {
        // Resuming does not ask for pauseOnBackground_, so a countdown paused before the setting
        // was turned off still goes on.
        episode.paused = false;
        ScheduleCountdownLocked(episode.remaining);
    }
}

void AdsLibrary::UseRealClock(double speed)
{
    worker_.UseRealClock(speed);
}

void AdsLibrary::UseManualClock()
{
    worker_.UseManualClock();
}

void AdsLibrary::AdvanceClock(double seconds)
{
    worker_.Advance(seconds);
}

double AdsLibrary::Now() const
{
    return worker_.Now();
}

void AdsLibrary::Reset()
{
    // Stopped before the lock is taken: the worker's tasks lock the same mutex, so joining the
    // thread while holding it would deadlock.
    worker_.Stop();
    worker_.ResetClock();
    std::lock_guard lock(mutex_);
    account_ = {};
    behaviour_ = {};
    fill_.seed(behaviour_.seed);
    configuration_ = {};
    pauseOnBackground_ = false;
    inBackground_ = false;
    initialized_ = false;
    initializeCount_ = 0;
    createdAdCount_ = 0;
    // The episode and countdown numbers keep rising across a reset, so old numbers do not come up
    // again.
    onScreen_.reset();
}

} // namespace eh
