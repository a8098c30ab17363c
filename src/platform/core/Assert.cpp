/*
 * Holds the one process-wide assertion handler and routes failed preconditions through it before
 * they are thrown.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace eh
{
namespace
{
void PrintAndAbort(const AssertFailure& failure)
{
    std::fprintf(stderr, "%s:%d: engine precondition failed: %s (%s)\n", failure.file, failure.line,
                 failure.message.c_str(), failure.expression);
    std::abort();
}

// The library threads check their preconditions too; the handler is swapped under a lock.
std::mutex handlerLock;
AssertHandler handler = PrintAndAbort;
} // namespace

AssertHandler SetAssertHandler(AssertHandler replacement)
{
    std::lock_guard lock(handlerLock);
    AssertHandler previous = std::move(handler);
    // The old handler was moved from, so a usable one must be put back before the lock is
    // released.
    handler = replacement ? std::move(replacement) : AssertHandler(PrintAndAbort);
    return previous;
}

void FailPrecondition(AssertFailure failure)
{
    if constexpr (kAssertionsOn)
    {
        AssertHandler current;
        {
            std::lock_guard lock(handlerLock);
            // Calling a copy outside the lock lets the handler call `SetAssertHandler` or fail a
            // precondition itself without deadlock.
            current = handler;
        }
        current(failure);
    }
    // Reached when assertions are off or the handler returns.
    throw EngineError(failure.message);
}

} // namespace eh
