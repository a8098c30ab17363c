#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace eh
{

class Component;

/// Writes a caught failure to the log as an error line naming where it happened.
void ReportFailure(const std::exception& failure, std::string_view what, const Component* where);

/// The guarded step running now on this thread, for misuse reported where it happens.
struct GuardedStep
{
    std::string_view what;
    const Component* where = nullptr;
};

/// " (in Type.what on path)" for the innermost guarded step running now, "" outside any.
std::string CurrentStepSuffix();

namespace detail
{
/// Makes `step` the current guarded step for its lifetime, restoring the one before.
class CurrentStepScope
{
public:
    explicit CurrentStepScope(GuardedStep step);
    ~CurrentStepScope();
    CurrentStepScope(const CurrentStepScope&) = delete;
    CurrentStepScope& operator=(const CurrentStepScope&) = delete;

private:
    GuardedStep previous_;
};
} // namespace detail

/// Runs `step` inside the guard: an exception it throws is written to the log as an error line
/// naming `what` (and the component, when given), and the caller carries on with the next step.
/// Returns false when the step failed.
template <class F> bool Guarded(std::string_view what, const Component* where, F&& step)
{
    detail::CurrentStepScope current({what, where});
    try
    {
        step();
        return true;
    }
    catch (const std::exception& failure)
    {
        ReportFailure(failure, what, where);
    }
    return false;
}

template <class F> bool Guarded(std::string_view what, F&& step)
{
    return Guarded(what, nullptr, static_cast<F&&>(step));
}

} // namespace eh
