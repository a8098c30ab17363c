#pragma once

#include "platform/store/Settings.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace eh
{

enum class AdAction
{
    Loaded,
    Show,
    FailedShow,
    RewardReceived
};

enum class AdType
{
    Interstitial,
    RewardedVideo
};

struct AnalyticsEvent
{
    enum class Kind
    {
        Design,
        Advertisement
    };

    Kind kind = Kind::Design;
    /// Position in the run's stream of events, from 1.
    std::uint64_t number = 0;
    /// Design events.
    std::string name;
    /// Advertisement events.
    AdAction action = AdAction::Loaded;
    AdType adType = AdType::Interstitial;
    std::string network;
    std::string placement;

    /// The event as one line of JSON, as kept in the event file.
    std::string ToJsonLine() const;
    /// A short description for printing: the placement is an account value and is left out.
    std::string Describe() const;
};

/// Stand-in for the game-analytics library. Events are numbered in the order they are sent,
/// appended as JSON lines to the event file and handed to every sink, in that same order.
/// Events sent before Initialize are held and delivered, in order, when it is called.
/// Thread-safe: the advertising service reports from the advertising library's thread. Sinks are
/// called one at a time, on the sending thread, and must not send events themselves.
class AnalyticsLibrary
{
public:
    using Sink = std::function<void(const AnalyticsEvent&)>;

    /// The process-wide library.
    static AnalyticsLibrary& Get();

    /// The account keys, from the settings.
    void Configure(const AnalyticsAccount& account);
    /// Where events are appended (empty: no file). The folder is created on the first event.
    /// A file that would grow past `kMaxFileBytes` is renamed to `<file>.1` (replacing the older
    /// one) and a new one started, so the events of a long-played game keep a bounded size.
    void SetEventFile(const std::filesystem::path& file);
    static constexpr long kMaxFileBytes = 1024 * 1024;

    /// Starts delivering events, with the configured keys. Missing keys are an error line; events
    /// are still recorded on this device.
    void Initialize();
    bool IsInitialized() const;
    /// How often Initialize was called since the last Reset.
    int InitializeCount() const;

    void NewDesignEvent(const std::string& name);
    void NewAdEvent(AdAction action, AdType adType, const std::string& network,
                    const std::string& placement);

    /// Adds a sink; returns an id for RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int id);

    /// Forgets everything: not initialised, default keys, no file, no sinks, nothing held.
    void Reset();

private:
    AnalyticsLibrary() = default;

    void Send(AnalyticsEvent event);
    void DeliverLocked(AnalyticsEvent& event);
    void WriteLocked(const AnalyticsEvent& event);
    /// Opens the event file for appending, keeping its older events aside first when `line`
    /// would take it past the cap.
    void OpenLocked(size_t line);

    mutable std::mutex mutex_;
    AnalyticsAccount account_;
    std::filesystem::path file_;
    std::FILE* stream_ = nullptr;
    long fileBytes_ = 0; ///< the open file's size
    bool fileFailed_ = false;
    bool initialized_ = false;
    int initializeCount_ = 0;
    std::uint64_t delivered_ = 0;
    std::deque<AnalyticsEvent> held_;
    bool dropReported_ = false;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSink_ = 1;
};

} // namespace eh
