/*
 * Hands callbacks across threads through two lists: posting fills one under the lock, and draining
 * swaps it out and runs it unlocked, so a callback may itself post for the next drain.
 */
#include "platform/core/MainThreadQueue.h"

#include "platform/core/Guard.h"

namespace eh
{

void MainThreadQueue::Post(std::function<void()> callback)
{
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(callback));
}

void MainThreadQueue::Drain()
{
    {
        std::lock_guard lock(mutex_);
        running_.swap(pending_);
    }
    for (auto& callback : running_)
    {
        Guarded("main-thread callback", callback);
    }
    running_.clear();
}

size_t MainThreadQueue::Pending() const
{
    std::lock_guard lock(mutex_);
    return pending_.size();
}

} // namespace eh
