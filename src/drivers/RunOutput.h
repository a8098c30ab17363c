#pragma once

#include "platform/store/Settings.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string_view>

namespace eh::app
{

/// The headless run's standard output: one line per event, "<frame> <game-time> <kind> <text>",
/// kind one of info, error (engine log lines), design, ad (analytics events) and scene (a scene
/// was loaded: "<index> <name>"). Lines are written in the order the events happen.
class RunOutput
{
public:
    explicit RunOutput(std::ostream& out) : out_(out) {}
    ~RunOutput();
    RunOutput(const RunOutput&) = delete;
    RunOutput& operator=(const RunOutput&) = delete;

    /// The frame that the following lines belong to; 0 before the first frame. The runner sets it
    /// before the steps of each frame, so that what a step causes counts in the frame it is for.
    void SetFrame(uint64_t frame) { frame_ = frame; }
    /// One line, with the engine's game time when an engine exists. Line breaks in `text` are
    /// written as spaces, so that every event stays one line. Any thread.
    void Write(std::string_view kind, std::string_view text);

    /// Sends the lines written so far on, for a reader following the run as it goes.
    void Flush();

    /// Engine log lines from now on (and no longer to standard error).
    void CaptureLog();
    /// Analytics events from now on. Advertisement events show action, ad type, network and
    /// which unit of `account` the placement is ("interstitialUnitId", "rewardedUnitId"), never
    /// the unit identifier itself, which is an account value.
    void CaptureAnalytics(const AdsAccount& account);

private:
    std::ostream& out_;
    std::mutex mutex_;
    std::atomic<uint64_t> frame_{0};
    int logSink_ = 0;
    int analyticsSink_ = 0;
};

/// `status`, once `out` has been flushed and every line reached it; otherwise 1, with a line on
/// `err` naming `command`, since output lost (a full disk, a closed pipe) must not pass for a
/// successful run.
int CheckedExitStatus(std::ostream& out, std::ostream& err, std::string_view command, int status);

} // namespace eh::app
