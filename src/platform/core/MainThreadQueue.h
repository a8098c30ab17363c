#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace eh
{

/// Callbacks posted from any thread, run on the main thread when the frame drains the queue.
/// Each runs exactly once, in posting order per producer.
class MainThreadQueue
{
public:
    /// Thread-safe.
    void Post(std::function<void()> callback);
    /// Main thread only: runs what was posted before this call, each inside the guard.
    void Drain();
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

} // namespace eh
