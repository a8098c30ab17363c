#pragma once

#include "platform/core/Errors.h"

#include <functional>
#include <string>

namespace eh
{

/// Thrown when engine code refuses a call (a bad argument, a parenting cycle): the step that made
/// the call ends, the hook guard logs it, and the frame goes on.
class EngineError : public GameError
{
public:
    explicit EngineError(const std::string& what) : GameError("EngineError: " + what) {}
};

/// What a failed engine precondition reports to the assertion handler.
struct AssertFailure
{
    const char* expression;
    std::string message;
    const char* file;
    int line;
};

using AssertHandler = std::function<void(const AssertFailure&)>;

/// Whether a failed precondition reaches the handler before it is thrown (debug and sanitizer
/// builds). Release builds only throw, so a survivable misuse is logged and the game plays on.
#ifdef NDEBUG
inline constexpr bool kAssertionsOn = false;
#else
inline constexpr bool kAssertionsOn = true;
#endif

/// Replaces the handler (an empty one restores the default, which prints the failure and aborts
/// so that a debugger stops at the misuse) and returns the one it replaced.
AssertHandler SetAssertHandler(AssertHandler handler);

/// Reports `failure` to the handler when assertions are on, then throws it as an `EngineError`.
[[noreturn]] void FailPrecondition(AssertFailure failure);

} // namespace eh

/// Refuses a call whose precondition does not hold; `message` is built only when it fails.
#define EH_ASSERT(condition, message)                                                              \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            ::eh::FailPrecondition({#condition, (message), __FILE__, __LINE__});                   \
        }                                                                                          \
    } while (false)
