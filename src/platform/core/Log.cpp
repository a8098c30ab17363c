#include "platform/core/Log.h"

#include <cstdio>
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
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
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
    if (state.echo && state.sinks.empty())
    {
        std::fprintf(stderr, "%s %.*s\n", kind == LogKind::Error ? "error" : "info",
                     static_cast<int>(text.size()), text.data());
    }
    // A sink may add or remove sinks; iterate over a copy.
    auto sinks = state.sinks;
    for (auto& [id, sink] : sinks)
    {
        sink(kind, text);
    }
}

int Log::AddSink(Sink sink)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.emplace_back(state.nextId, std::move(sink));
    return state.nextId++;
}

void Log::RemoveSink(int id)
{
    std::lock_guard lock(State().mutex);
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetEchoToStderr(bool echo)
{
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

} // namespace eh
