#include "platform/libs/LibraryWorker.h"

#include "platform/libs/LibraryWorkerTask.h"

#include <algorithm>
#include <vector>

// The browser build has no threads: a started worker's tasks run on the main loop, once a frame,
// between the page's events, and the manual clock's `Advance` runs them at once. The order and
// the clock are the thread's own, so the libraries behave as on the desktop.
namespace eh
{
namespace
{
std::vector<LibraryWorker*>& StartedWorkers()
{
    static std::vector<LibraryWorker*> workers;
    return workers;
}
} // namespace

void LibraryWorker::Start()
{
    if (running_)
        return;
    running_ = true;
    StartedWorkers().push_back(this);
}

void LibraryWorker::Stop()
{
    RequireOtherThread(busy_, "Stop");
    tasks_.clear();
    if (!running_)
        return;
    running_ = false;
    auto& workers = StartedWorkers();
    workers.erase(std::remove(workers.begin(), workers.end(), this), workers.end());
}

bool LibraryWorker::IsWorkerThread() const
{
    return busy_;
}

void LibraryWorker::Advance(double seconds)
{
    RequireOtherThread(busy_, "Advance");
    if (!manual_)
        return;
    target_ = base_ + (seconds > 0.0 ? seconds : 0.0);
    ++advancing_;
    Run();
    base_ = std::max(base_, target_);
    --advancing_;
}

void LibraryWorker::Run()
{
    while (running_ && HasDueTaskLocked())
    {
        if (manual_)
            base_ = std::max(base_, tasks_.begin()->first.first);
        Task task = std::move(tasks_.begin()->second);
        tasks_.erase(tasks_.begin());
        busy_ = true;
        RunGuarded(task);
        busy_ = false;
    }
}

void LibraryWorker::RunDueOnMainLoop()
{
    // A task may stop its worker (or start another): walk a copy.
    const std::vector<LibraryWorker*> workers = StartedWorkers();
    for (LibraryWorker* worker : workers)
        worker->Run();
}

} // namespace eh
