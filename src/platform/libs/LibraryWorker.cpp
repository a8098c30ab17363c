#include "platform/libs/LibraryWorker.h"

#include <algorithm>

// The worker's timeline and clock; its thread (or the main loop that stands in for one) runs the
// tasks: LibraryWorkerThread.cpp, or src/platform/web.
namespace eh
{

LibraryWorker::~LibraryWorker()
{
    Stop();
}

bool LibraryWorker::IsRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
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

} // namespace eh
