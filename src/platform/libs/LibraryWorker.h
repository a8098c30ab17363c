#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace eh
{

/// A library's own thread and its timeline: tasks scheduled for a moment of library time run on
/// that thread, in time order, and in scheduling order among tasks due at the same moment.
///
/// Library time follows a clock that is either real (steady time, optionally sped up) or manual.
/// With the manual clock tasks run only inside `Advance`, which moves time on, task by task at
/// each task's own moment, and returns once every task due by the new time has run. Tests and the
/// headless runner use the manual clock, so nothing sleeps for real and runs are repeatable; the
/// work still happens on the library's thread.
class LibraryWorker
{
public:
    using Task = std::function<void()>;

    LibraryWorker() = default;
    ~LibraryWorker();
    LibraryWorker(const LibraryWorker&) = delete;
    LibraryWorker& operator=(const LibraryWorker&) = delete;

    /// Starts the thread unless it runs. Thread-safe.
    void Start();
    /// Joins the thread and drops the tasks not yet run. Not from the worker's own thread.
    void Stop();
    bool IsRunning() const;
    /// True on the worker's own thread.
    bool IsWorkerThread() const;

    /// Runs `task` on the worker once `delay` seconds of library time have passed. Thread-safe.
    /// Tasks scheduled while the thread is stopped wait for `Start`.
    void Schedule(double delay, Task task);

    /// Library time in seconds. Thread-safe.
    double Now() const;
    /// Real clock: library time runs `speed` times as fast as steady time (speed > 0).
    void UseRealClock(double speed = 1.0);
    /// Manual clock: library time stands still, and no task runs, between calls to `Advance`.
    void UseManualClock();
    /// Manual clock: moves library time on by `seconds` and returns once every task due by then
    /// (including tasks those tasks schedule) has run. With the real clock it does nothing.
    /// Not from the worker's own thread.
    void Advance(double seconds);
    /// Back to a real clock at speed 1 from time 0. Only while stopped.
    void ResetClock();

    /// The browser build, which has no threads: the main loop calls this once a frame to run
    /// every started worker's due tasks there (and `Advance` runs them itself).
    static void RunDueOnMainLoop();

private:
    using SteadyTime = std::chrono::steady_clock::time_point;
    using Key = std::pair<double, std::uint64_t>;

    void Run();
    double NowLocked() const;
    bool SettledLocked() const;
    bool HasDueTaskLocked() const;
    SteadyTime RealDeadlineLocked(double due) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    std::map<Key, Task> tasks_;
    std::uint64_t nextSequence_ = 0;
    std::thread thread_;
    std::thread::id threadId_;
    bool running_ = false;
    bool stopping_ = false;
    bool busy_ = false;

    bool manual_ = false;
    int advancing_ = 0;
    double target_ = 0.0;
    double speed_ = 1.0;
    double base_ = 0.0;
    SteadyTime realBase_ = std::chrono::steady_clock::now();
};

} // namespace eh
