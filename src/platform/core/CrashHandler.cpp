#include "platform/core/CrashHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <iostream>
#include <link.h>
#include <new>
#include <string>
#include <sys/stat.h>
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
                Fail();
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

public:
    /// errno of the first write that failed; 0 when none did.
    int FirstError() const { return firstError_.load(); }

private:
    void Fail()
    {
        int expected = 0;
        firstError_.compare_exchange_strong(expected, errno != 0 ? errno : EIO);
        failed_.store(true);
    }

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
                Fail();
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
    std::atomic<int> firstError_{0};
    const bool lineBuffered_;
};

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};
constexpr int kBacktraceFrames = 24;

const char* gProgram = "program";
// Made when installing, so that the handler only copies: "<program> <version> (build <id>)".
std::string* gIdentity = nullptr;
// The trace file's folders and path under $XDG_STATE_HOME (or ~/.local/state); empty: none.
std::string* gStateFolder = nullptr;
std::string* gTraceFolder = nullptr;
std::string* gTraceFile = nullptr;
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

void WriteTo(int fd, const char* text)
{
    const ssize_t ignored = write(fd, text, std::strlen(text));
    static_cast<void>(ignored);
}

/// The trace file, opened from the handler (open and mkdir are async-signal-safe); -1 if none.
int OpenTraceFile()
{
    if (gTraceFile == nullptr || gTraceFile->empty())
        return -1;
    mkdir(gStateFolder->c_str(), 0700);
    mkdir(gTraceFolder->c_str(), 0700);
    return open(gTraceFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

/// The ELF build id of the running binary, in hex; "unknown" when it has none.
std::string BuildId()
{
    std::string id;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            auto& out = *static_cast<std::string*>(data);
            for (int i = 0; i < info->dlpi_phnum && out.empty(); ++i)
            {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                if (header.p_type != PT_NOTE)
                    continue;
                auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + header.p_vaddr);
                const unsigned char* end = at + header.p_memsz;
                while (at + sizeof(ElfW(Nhdr)) <= end)
                {
                    const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
                    const unsigned char* desc =
                        at + sizeof(ElfW(Nhdr)) + ((note->n_namesz + 3) & ~3u);
                    if (note->n_type == NT_GNU_BUILD_ID)
                    {
                        static const char kHex[] = "0123456789abcdef";
                        for (unsigned j = 0; j < note->n_descsz; ++j)
                            out += {kHex[desc[j] >> 4], kHex[desc[j] & 15]};
                        break;
                    }
                    at = desc + ((note->n_descsz + 3) & ~3u);
                }
            }
            return 1; // the first object is the binary itself
        },
        &id);
    return id.empty() ? "unknown" : id;
}

/// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state; empty without either.
std::string StateHome()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return state;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state";
    return "";
}

void PrepareTraceFile(const char* program)
{
    const std::string state = StateHome();
    gStateFolder = new std::string(state);
    gTraceFolder = new std::string(state.empty() ? "" : state + "/" + program);
    gTraceFile = new std::string(state.empty() ? ""
                                               : *gTraceFolder + "/crash-" +
                                                     std::to_string(std::time(nullptr)) + "-" +
                                                     std::to_string(getpid()) + ".txt");
    // ~/.local/state itself may be missing: its parent is made too.
    if (!state.empty() && std::getenv("XDG_STATE_HOME") == nullptr)
        mkdir((std::string(std::getenv("HOME")) + "/.local").c_str(), 0700);
}

void WriteTrace(int fd, int signal, void* const* frames, int count)
{
    WriteTo(fd, gProgram);
    WriteTo(fd, ": crashed with ");
    WriteTo(fd, Describe(signal));
    WriteTo(fd, "\n");
    if (gIdentity != nullptr)
    {
        WriteTo(fd, gIdentity->c_str());
        WriteTo(fd, "\n");
    }
    WriteTo(fd, "backtrace:\n");
    backtrace_symbols_fd(frames, count, fd);
}

// Only async-signal-safe calls: write(2), backtrace once warmed up, raise. SA_NODEFER with
// SA_RESETHAND lets a fault inside the handler end the process instead of looping.
void OnFatalSignal(int signal)
{
    if (gBuffer != nullptr)
        gBuffer->WritePending();
    void* frames[kBacktraceFrames];
    const int count = backtrace(frames, kBacktraceFrames);
    WriteTrace(STDERR_FILENO, signal, frames, count);
    const int file = OpenTraceFile();
    if (file >= 0)
    {
        WriteTrace(file, signal, frames, count);
        close(file);
        WriteTo(STDERR_FILENO, "the trace is also in ");
        WriteTo(STDERR_FILENO, gTraceFile->c_str());
        WriteTo(STDERR_FILENO, "\n");
    }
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

int CrashHandler::OutputError()
{
    return gBuffer != nullptr ? gBuffer->FirstError() : 0;
}

void CrashHandler::Install(const char* program, const char* version)
{
    gProgram = program;
    gIdentity =
        new std::string(std::string(program) + " " + version + " (build " + BuildId() + ")");
    PrepareTraceFile(program);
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
