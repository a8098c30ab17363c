#pragma once

#include <streambuf>

namespace eh
{

/// Leaves a trace when the process dies of a fatal signal (SIGSEGV, SIGABRT, SIGFPE, SIGBUS,
/// SIGILL): what standard output had buffered is written out first, then one line naming the
/// signal, the program's version and build id and a short backtrace go to standard error and to
/// a file `$XDG_STATE_HOME/<program>/crash-<start time>-<pid>.txt` (~/.local/state without the
/// variable), and the signal is raised again with its default action, so the exit status and any
/// core dump stay what they would have been.
///
/// Standard output is kept in a buffer of the handler's own (std::cout is routed through it),
/// because stdio's buffer cannot be flushed safely from a signal handler.
class CrashHandler
{
public:
    /// Installs the handlers and routes std::cout; `program` (kept, not copied) starts the
    /// signal line and names the trace folder, `version` goes into the trace. Call once, early
    /// in main, before anything is written.
    static void Install(const char* program, const char* version);

    /// errno of the first write to standard output that failed (a full disk, a closed pipe);
    /// 0 while none has.
    static int OutputError();

    /// The buffer std::cout writes to once installed. It is never destroyed, so the flush of
    /// std::cout at exit always finds it.
    static std::streambuf& StandardOutput();
};

} // namespace eh
