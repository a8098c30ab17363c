#pragma once

#include "platform/libs/AdObject.h"
#include "platform/libs/LibraryWorker.h"
#include "platform/store/Settings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace eh
{

enum class ChildDirectedTag
{
    Unspecified,
    Yes,
    No
};

/// Applies to every request of the library once set.
struct AdRequestConfiguration
{
    ChildDirectedTag childDirected = ChildDirectedTag::Unspecified;
    /// Devices that get test advertisements; "SIMULATOR" stands for desktop and headless runs.
    std::vector<std::string> testDevices;
};

struct AdapterStatus
{
    bool ready = false;
    std::string description;
};

/// What initialisation reports: the state of each ad network adapter by name.
struct AdsInitStatus
{
    std::map<std::string, AdapterStatus> adapters;
};

/// The advertisement on screen, as the front end draws it.
struct ShownAd
{
    AdKind kind = AdKind::FullScreen;
    std::string unitId;
    double duration = 0.0;
    /// Library seconds until it has run its course (0 once it has: the close control shows).
    double timeLeft = 0.0;
    /// Held while the game is in the background (with pause-on-background set).
    bool paused = false;
    /// This device is on the test device list, so the advertisement is labelled as a test.
    bool testAd = false;
};

/// Stand-in for the mobile advertising library: configuration, initialisation, ad objects and the
/// advertisement on screen, with its own thread on which every callback and event is raised.
/// Its behaviour (fill, latencies, show failures, duration, reward) comes from AdsBehaviour and
/// can be changed at any time. Thread-safe unless noted.
class AdsLibrary
{
public:
    /// The process-wide library.
    static AdsLibrary& Get();

    /// Account values and behaviour from the settings.
    void Configure(const AdsAccount& account, const AdsBehaviour& behaviour);
    AdsAccount Account() const;
    /// Replaces the behaviour (and restarts the fill draws from its seed).
    void SetBehaviour(const AdsBehaviour& behaviour);
    AdsBehaviour Behaviour() const;

    /// Whether a shown advertisement holds its countdown while the game is in the background.
    void SetPauseOnBackground(bool pause);
    bool PausesOnBackground() const;
    void SetRequestConfiguration(const AdRequestConfiguration& configuration);
    AdRequestConfiguration RequestConfiguration() const;

    /// Starts the library's thread; `onComplete` is called once, on that thread, after the
    /// initialisation latency. Calling it again after completion calls the new callback at once
    /// (still on the library's thread).
    void Initialize(std::function<void(const AdsInitStatus&)> onComplete);
    bool IsInitialized() const;
    /// How often Initialize was called since the last Reset.
    int InitializeCount() const;
    /// How many ad objects were created since the last Reset.
    int CreatedAdCount() const;

    /// Runs `action` on the main thread in a later frame (through the engine's main-thread queue).
    /// An engine must exist.
    void RunOnMainThread(std::function<void()> action);
    /// True on the library's own thread.
    bool IsLibraryThread() const;

    /// The advertisement on screen, if any.
    std::optional<ShownAd> AdOnScreen() const;
    /// The front end's close control: the advertisement on screen closes (`closed` follows on the
    /// library's thread). A rewarded one closed before its end earns nothing.
    void CloseShownAd();
    /// The game went to the background (true) or came back (false).
    void SetAppInBackground(bool inBackground);

    /// Library time: real by default. Tests and headless runs use the manual clock and move it on
    /// with AdvanceClock, once per frame before the frame, by the frame's time: it returns after
    /// everything due has run on the library's thread, and nothing runs between two calls, so what
    /// a frame asks for is handled at the next call. Not from the library's thread.
    void UseRealClock(double speed = 1.0);
    void UseManualClock();
    void AdvanceClock(double seconds);
    double Now() const;

    /// Joins the library's thread and forgets everything: not initialised, default configuration,
    /// account and behaviour, nothing on screen, real clock. Not from the library's thread.
    void Reset();

private:
    friend class AdObject;
    struct Episode;

    AdsLibrary() = default;

    void Load(std::shared_ptr<AdObject> ad);
    void Show(std::shared_ptr<AdObject> ad);
    void Destroy(AdObject& ad);
    void NoteCreated();

    void CompleteLoad(const std::shared_ptr<AdObject>& ad);
    void BeginShow(const std::shared_ptr<AdObject>& ad, bool wasLoaded);
    void CountdownOver(std::uint64_t episode, std::uint64_t countdown);
    void FinishShow(std::uint64_t episode);
    void PutOnScreenLocked(const std::shared_ptr<AdObject>& ad);
    void ScheduleCountdownLocked(double seconds);
    bool DrawFillLocked();

    mutable std::mutex mutex_;
    LibraryWorker worker_;
    AdsAccount account_;
    AdsBehaviour behaviour_;
    std::mt19937_64 fill_{behaviour_.seed};
    AdRequestConfiguration configuration_;
    bool pauseOnBackground_ = false;
    bool inBackground_ = false;
    bool initialized_ = false;
    int initializeCount_ = 0;
    int createdAdCount_ = 0;
    std::unique_ptr<Episode> onScreen_;
    std::uint64_t nextEpisode_ = 1;
    std::uint64_t nextCountdown_ = 1;
};

} // namespace eh
