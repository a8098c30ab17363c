#include "platform/libs/LibraryWorker.h"

#include "platform/libs/LibraryWorkerTask.h"

#include <algorithm>

// The worker's own thread: where the platform has threads (the desktop).
namespace eh
{

void LibraryWorker::Start()
{
    std::lock_guard lock(mutex_);
    if (running_)
        return;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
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

bool LibraryWorker::IsWorkerThread() const
{
    std::lock_guard lock(mutex_);
    return running_ && threadId_ == std::this_thread::get_id();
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
    settled_.wait(lock, [this] { return SettledLocked(); });
    base_ = std::max(base_, target_);
    --advancing_;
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
