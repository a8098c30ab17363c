/*
 * Runs scheduled callbacks on one thread, in the order of their due times on a clock that is real
 * or stepped by hand. Schedule files a task under its due time and wakes Run, which takes the
 * earliest due one and calls it with the mutex released, so a callback may schedule more work. One
 * mutex guards the queue, the flags and the clock; methods ending in Locked expect it to be held.
 * wake_ makes Run look again, settled_ does the same for Advance.
 */
#include "platform/libs/LibraryWorker.h"

#include "platform/core/Assert.h"
#include "platform/libs/LibraryErrors.h"

#include <algorithm>
#include <exception>
#include <string>

namespace eh
{
namespace
{
// Stop would join the thread it runs on, and Advance would wait for the very task that called it.
void RequireOtherThread(bool onWorker, const char* what)
{
    EH_ASSERT(!onWorker, std::string("LibraryWorker::") + what +
                             " called from the library's own thread; call it from the main thread");
}

// A failing callback must not take the library's thread down; the next task runs as usual.
void RunGuarded(const LibraryWorker::Task& task)
{
    try
    {
        task();
    }
    catch (const std::exception& failure)
    {
        ReportLibraryError(std::string(failure.what()) + " (in a library callback)");
    }
}
} // namespace

LibraryWorker::~LibraryWorker()
{
    Stop();
}

void LibraryWorker::Start()
{
    std::lock_guard lock(mutex_);
    if (running_)
        return;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    // Run first takes the mutex held here, so no task runs before threadId_ is set.
    threadId_ = thread_.get_id();
}

void LibraryWorker::Stop()
{
    RequireOtherThread(IsWorkerThread(), "Stop");
    std::thread finishing;
    {
        std::lock_guard lock(mutex_);
        if (!running_)
        {
            tasks_.clear();
            return;
        }
        stopping_ = true;
        // The thread is taken out under the lock but joined without it, since Run needs the mutex
        // to see stopping_ and leave its loop.
        finishing = std::move(thread_);
    }
    wake_.notify_all();
    finishing.join();
    std::lock_guard lock(mutex_);
    tasks_.clear();
    running_ = false;
    stopping_ = false;
    busy_ = false;
    threadId_ = {};
    settled_.notify_all();
}

bool LibraryWorker::IsRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

bool LibraryWorker::IsWorkerThread() const
{
    std::lock_guard lock(mutex_);
    return running_ && threadId_ == std::this_thread::get_id();
}

void LibraryWorker::Schedule(double delay, Task task)
{
    {
        std::lock_guard lock(mutex_);
        // A negative or NaN delay fails the comparison and counts as 0.
        const double due = NowLocked() + (delay > 0.0 ? delay : 0.0);
        tasks_.emplace(Key{due, nextSequence_++}, std::move(task));
    }
    wake_.notify_all();
}

double LibraryWorker::Now() const
{
    std::lock_guard lock(mutex_);
    return NowLocked();
}

double LibraryWorker::NowLocked() const
{
    if (manual_)
        return base_;
    const std::chrono::duration<double> real = std::chrono::steady_clock::now() - realBase_;
    return base_ + real.count() * speed_;
}

void LibraryWorker::UseRealClock(double speed)
{
    {
        std::lock_guard lock(mutex_);
        // The time so far is folded into base_ before the speed changes, so the clock does not
        // jump: 10 s at speed 2 make base_ 20, and the new speed counts on from there.
        base_ = NowLocked();
        realBase_ = std::chrono::steady_clock::now();
        speed_ = speed > 0.0 ? speed : 1.0;
        manual_ = false;
    }
    wake_.notify_all();
}

void LibraryWorker::UseManualClock()
{
    std::lock_guard lock(mutex_);
    // The manual clock starts at zero, so that runs which switch to it repeat exactly whatever
    // the real clock read; work already queued keeps its distance from now.
    const double now = NowLocked();
    // A task due at 12 when the clock reads 10 gets key 2; sequence numbers stay, so ties keep
    // their order.
    std::map<Key, Task> shifted;
    for (auto& [key, task] : tasks_)
        shifted.emplace(Key{key.first - now, key.second}, std::move(task));
    tasks_ = std::move(shifted);
    base_ = 0.0;
    target_ = 0.0;
    manual_ = true;
}

void LibraryWorker::Advance(double seconds)
{
    RequireOtherThread(IsWorkerThread(), "Advance");
    std::unique_lock lock(mutex_);
    if (!manual_)
        return;
    target_ = base_ + (seconds > 0.0 ? seconds : 0.0);
    ++advancing_;
    wake_.notify_all();
    // Run raises busy_ under the same lock that takes a task off the queue, so a running task is
    // not missed here. A stopped worker counts as settled.
    settled_.wait(lock, [this] { return SettledLocked(); });
    base_ = std::max(base_, target_);
    --advancing_;
}

void LibraryWorker::ResetClock()
{
    std::lock_guard lock(mutex_);
    manual_ = false;
    speed_ = 1.0;
    base_ = 0.0;
    target_ = 0.0;
    realBase_ = std::chrono::steady_clock::now();
}

bool LibraryWorker::SettledLocked() const
{
    if (!running_ || stopping_)
        return true;
    return !busy_ && !HasDueTaskLocked();
}

bool LibraryWorker::HasDueTaskLocked() const
{
    if (tasks_.empty())
        return false;
    // A manual clock runs nothing between Advance calls, so what a frame asks for happens at the
    // next Advance, the same way in every run.
    if (manual_ && advancing_ == 0)
        return false;
    return tasks_.begin()->first.first <= (manual_ ? target_ : NowLocked());
}

LibraryWorker::SteadyTime LibraryWorker::RealDeadlineLocked(double due) const
{
    // The inverse of NowLocked: due 5 with base_ 1 and speed 2 is (5 - 1) / 2 = 2 s after
    // realBase_.
    const std::chrono::duration<double> wait((due - base_) / speed_);
    return realBase_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait);
}

void LibraryWorker::Run()
{
    std::unique_lock lock(mutex_);
    while (!stopping_)
    {
        if (HasDueTaskLocked())
        {
            // Manual time steps from task to task, so a task scheduled by another runs at its own
            // moment within the same Advance.
            if (manual_)
                base_ = std::max(base_, tasks_.begin()->first.first);
            Task task = std::move(tasks_.begin()->second);
            tasks_.erase(tasks_.begin());
            busy_ = true;
            lock.unlock();
            RunGuarded(task);
            // The callback's captures are destroyed here, unlocked and before busy_ falls: their
            // destructors may call the worker, and the task still counts as running for Advance.
            task = nullptr;
            lock.lock();
            busy_ = false;
            continue;
        }
        settled_.notify_all();
        if (tasks_.empty() || manual_)
            wake_.wait(lock);
        else
            wake_.wait_until(lock, RealDeadlineLocked(tasks_.begin()->first.first));
    }
}

} // namespace eh
