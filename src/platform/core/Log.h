#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eh
{

enum class LogKind
{
    Info,
    Error
};

/// The engine log: info and error lines. Sinks see every line as it is written, on the main thread.
class Log
{
public:
    using Sink = std::function<void(LogKind, std::string_view)>;

    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogKind kind, std::string_view text);

    /// Adds a sink; returns an id for RemoveSink. Sinks live until removed.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Without sinks, lines go to standard error; a runner that owns standard output adds a sink.
    static void SetEchoToStderr(bool echo);
    /// Error lines written since the process started, so that a run that met one (a missing
    /// asset, an unreadable file) can end with a failing status after its frame.
    static int ErrorCount();
};

} // namespace eh
