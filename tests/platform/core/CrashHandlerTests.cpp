#include "platform/core/CrashHandler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace eh;

namespace
{

// Volatile makes the compiler load the address at run time, so it cannot reason about a write
// through a known constant.
volatile std::uintptr_t gUnmapped = 0x10;

std::filesystem::path StateHome()
{
    return std::filesystem::temp_directory_path() / ("eh-crash-state-" + std::to_string(getpid()));
}

/// The crash trace files the child left under its state folder, as one text.
std::string TraceFiles()
{
    std::string all;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(StateHome() / "probe", error))
    {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    std::filesystem::remove_all(StateHome());
    return all;
}

/// Runs `body` in a child process whose standard output and error both go to one file, with the
/// crash handler installed and $XDG_STATE_HOME in a scratch folder; returns the child's wait
/// status and fills `written` with the file.
template <typename Body> int RunChild(Body body, std::string& written)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("eh-crash-" + std::to_string(getpid()) + ".txt");
    const std::filesystem::path state = StateHome();
    std::filesystem::remove_all(state);
    std::cout.flush();
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0)
            _exit(100);
        CrashHandler::Install("probe", "0.0");
        body();
        _exit(101);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    written = text.str();
    std::filesystem::remove(file);
    return status;
}

TEST(CrashHandler, AFatalSignalWritesTheBufferedOutputThenNamesItselfAndDiesOfIt)
{
    struct Case
    {
        const char* name;
        int signal;
        void (*crash)();
    };
    const Case cases[] = {
        {"SIGSEGV", SIGSEGV, [] { *reinterpret_cast<volatile int*>(gUnmapped) = 1; }},
        {"SIGABRT", SIGABRT, [] { std::abort(); }},
        {"SIGFPE", SIGFPE, [] { std::raise(SIGFPE); }},
        {"SIGBUS", SIGBUS, [] { std::raise(SIGBUS); }},
        {"SIGILL", SIGILL, [] { std::raise(SIGILL); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string written;
        const int status = RunChild(
            [&c]
            {
                std::cout << "1 0.017 info first\n2 0.033 info second\n";
                c.crash();
            },
            written);
        ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status << ":\n" << written;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        const std::string signalLine = std::string("probe: crashed with ") + c.name + " (";
        ASSERT_TRUE(written.starts_with("1 0.017 info first\n2 0.033 info second\n" + signalLine))
            << written;
        // A backtrace follows the signal line: frames as backtrace_symbols_fd writes them.
        const std::string trace = written.substr(written.find('\n', written.find(signalLine)) + 1);
        EXPECT_TRUE(trace.starts_with("probe 0.0 (build ")) << written;
        EXPECT_NE(trace.find("[0x"), std::string::npos) << written;
        // The same trace is kept in a file for the player to send.
        const std::string kept = TraceFiles();
        EXPECT_TRUE(kept.starts_with(signalLine)) << kept;
        EXPECT_NE(kept.find("probe 0.0 (build "), std::string::npos) << kept;
        EXPECT_NE(kept.find("[0x"), std::string::npos) << kept;
    }
}

TEST(CrashHandler, OutputAtANormalExitIsCompleteAndInOrderWithErrors)
{
    std::string expected;
    std::string written;
    const int status = RunChild(
        []
        {
            std::cout << "before the error\n";
            std::cerr << "an error\n";
            for (int i = 0; i < 20000; ++i)
                std::cout << i << " 0.000 info a line long enough to fill the buffer a few times\n";
            // std::exit flushes the standard streams. Returning would reach _exit(101) and lose
            // what is still buffered.
            std::exit(0);
        },
        written);
    expected = "before the error\nan error\n";
    for (int i = 0; i < 20000; ++i)
        expected +=
            std::to_string(i) + " 0.000 info a line long enough to fill the buffer a few times\n";
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(written.size(), expected.size());
    // Compared as a plain bool, so a mismatch does not print two texts of over a megabyte each.
    EXPECT_TRUE(written == expected);
}

} // namespace
