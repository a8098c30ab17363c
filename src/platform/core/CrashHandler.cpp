#include "platform/core/CrashHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <iostream>
#include <new>
#include <unistd.h>

namespace eh
{
namespace
{

/// Bytes for file descriptor 1, written by write(2) only, so that the signal handler can write
/// out what is pending without touching stdio. `start_` and `end_` are atomics the handler reads;
/// a crash in the middle of an append loses at most that append.
class SignalSafeBuffer final : public std::streambuf
{
public:
    SignalSafeBuffer() : lineBuffered_(isatty(STDOUT_FILENO) == 1) {}

    /// What is pending, from a signal handler or not.
    void WritePending()
    {
        size_t start = start_.load();
        const size_t end = end_.load();
        while (start < end)
        {
            const ssize_t written = write(STDOUT_FILENO, bytes_ + start, end - start);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
            {
                failed_.store(true);
                break;
            }
            start += static_cast<size_t>(written);
            start_.store(start);
        }
        start_.store(0);
        end_.store(0);
    }

protected:
    int_type overflow(int_type ch) override
    {
        if (traits_type::eq_int_type(ch, traits_type::eof()))
            return traits_type::not_eof(ch);
        const char c = traits_type::to_char_type(ch);
        return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        const auto size = static_cast<size_t>(count);
        if (end_.load() + size > kSize)
            WritePending();
        if (size > kSize)
            WriteDirectly(text, size);
        else
            Append(text, size);
        if (lineBuffered_ && std::memchr(text, '\n', size) != nullptr)
            WritePending();
        // A short count tells the stream that its output is being lost.
        return failed_.load() ? 0 : count;
    }

    int sync() override
    {
        WritePending();
        return failed_.load() ? -1 : 0;
    }

private:
    static constexpr size_t kSize = 64 * 1024;

    void Append(const char* text, size_t size)
    {
        const size_t end = end_.load();
        std::memcpy(bytes_ + end, text, size);
        end_.store(end + size);
    }

    void WriteDirectly(const char* text, size_t size)
    {
        while (size > 0)
        {
            const ssize_t written = write(STDOUT_FILENO, text, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
            {
                failed_.store(true);
                return;
            }
            text += written;
            size -= static_cast<size_t>(written);
        }
    }

    char bytes_[kSize];
    std::atomic<size_t> start_{0};
    std::atomic<size_t> end_{0};
    std::atomic<bool> failed_{false}; ///< a write failed: what the stream holds is lost
    const bool lineBuffered_;
};

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};
constexpr int kBacktraceFrames = 24;

const char* gProgram = "program";
alignas(SignalSafeBuffer) unsigned char gBufferStorage[sizeof(SignalSafeBuffer)];
SignalSafeBuffer* gBuffer = nullptr;
// The handler runs here, so that a stack overflow still leaves its trace.
alignas(16) unsigned char gAlternateStack[64 * 1024];

const char* Describe(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return "SIGSEGV (invalid memory access)";
    case SIGABRT:
        return "SIGABRT (aborted)";
    case SIGFPE:
        return "SIGFPE (arithmetic fault)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    default:
        return "a fatal signal";
    }
}

void WriteError(const char* text)
{
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    static_cast<void>(ignored);
}

// Only async-signal-safe calls: write(2), backtrace once warmed up, raise. SA_NODEFER with
// SA_RESETHAND lets a fault inside the handler end the process instead of looping.
void OnFatalSignal(int signal)
{
    if (gBuffer != nullptr)
        gBuffer->WritePending();
    WriteError(gProgram);
    WriteError(": crashed with ");
    WriteError(Describe(signal));
    WriteError("; backtrace:\n");
    void* frames[kBacktraceFrames];
    backtrace_symbols_fd(frames, backtrace(frames, kBacktraceFrames), STDERR_FILENO);
    // SA_RESETHAND put the default action back on entry: this ends the process as the signal
    // would have without us.
    raise(signal);
}

} // namespace

std::streambuf& CrashHandler::StandardOutput()
{
    if (gBuffer == nullptr)
        gBuffer = new (gBufferStorage) SignalSafeBuffer();
    return *gBuffer;
}

void CrashHandler::Install(const char* program)
{
    gProgram = program;
    std::cout.flush();
    std::cout.rdbuf(&StandardOutput());
    // The first backtrace loads the unwinder, which allocates: do it now, not in the handler.
    void* warmUp[1];
    backtrace(warmUp, 1);

    stack_t stack = {};
    stack.ss_sp = gAlternateStack;
    stack.ss_size = sizeof(gAlternateStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_NODEFER | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace eh
