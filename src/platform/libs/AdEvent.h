#pragma once

#include "platform/libs/LibraryErrors.h"

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eh
{

class AdsLibrary;

/// One event of an advertisement object. Handlers are added from any thread and are called in
/// the order they were added, on the advertising library's thread (never on the caller's).
/// A handler that throws is reported as an error line; the next handler still runs.
template <class... Args> class AdEvent
{
public:
    using Handler = std::function<void(Args...)>;

    explicit AdEvent(const char* name) : name_(name) {}
    AdEvent(const AdEvent&) = delete;
    AdEvent& operator=(const AdEvent&) = delete;

    /// Adds `handler` for the life of the advertisement object.
    void Subscribe(Handler handler)
    {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
    }

private:
    friend class AdsLibrary;

    void Raise(const Args&... args) const
    {
        std::vector<Handler> handlers;
        {
            std::lock_guard lock(mutex_);
            handlers = handlers_;
        }
        for (const auto& handler : handlers)
        {
            try
            {
                handler(args...);
            }
            catch (const std::exception& failure)
            {
                ReportLibraryError(std::string(failure.what()) + " (in the advertisement event " +
                                   name_ + ")");
            }
        }
    }

    const char* name_;
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

} // namespace eh
