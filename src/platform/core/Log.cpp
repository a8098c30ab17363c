#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace eh
{
namespace
{
struct LogState
{
    // Lines may come from library threads; one writer at a time keeps lines whole and in order.
    std::recursive_mutex mutex;
    /// Shared, so that a sink removed while a line is being written lives until it returns.
    std::vector<std::pair<int, std::shared_ptr<const Log::Sink>>> sinks;
    int nextId = 1;
    int writing = 0; ///< lines being written (a sink may log)
    int errors = 0;
    bool echo = true;
};

LogState& State()
{
    static LogState state;
    return state;
}
} // namespace

void Log::Info(std::string_view text)
{
    Write(LogKind::Info, text);
}

void Log::Error(std::string_view text)
{
    Write(LogKind::Error, text);
}

void Log::Write(LogKind kind, std::string_view text)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (kind == LogKind::Error)
        ++state.errors;
    if (state.echo && state.sinks.empty())
    {
        std::fprintf(stderr, "%s %.*s\n", kind == LogKind::Error ? "error" : "info",
                     static_cast<int>(text.size()), text.data());
    }
    // A sink may add or remove sinks: a line goes to the sinks there were when it began and
    // are still there, and removals only empty their entry until the last line is written.
    ++state.writing;
    const size_t count = state.sinks.size();
    for (size_t i = 0; i < count && i < state.sinks.size(); ++i)
    {
        const std::shared_ptr<const Log::Sink> sink = state.sinks[i].second;
        if (sink)
        {
            (*sink)(kind, text);
        }
    }
    if (--state.writing == 0)
    {
        std::erase_if(state.sinks, [](const auto& entry) { return !entry.second; });
    }
}

int Log::AddSink(Sink sink)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.emplace_back(state.nextId, std::make_shared<const Sink>(std::move(sink)));
    return state.nextId++;
}

void Log::RemoveSink(int id)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    for (auto& [entryId, sink] : state.sinks)
    {
        if (entryId == id)
        {
            sink.reset();
        }
    }
    if (state.writing == 0)
    {
        std::erase_if(state.sinks, [](const auto& entry) { return !entry.second; });
    }
}

int Log::ErrorCount()
{
    std::lock_guard lock(State().mutex);
    return State().errors;
}

void Log::SetEchoToStderr(bool echo)
{
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

} // namespace eh
