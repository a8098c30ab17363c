#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace eh
{

/// A timed sequence: a C++20 coroutine a component starts on itself with `StartSequence`. Its
/// steps up to the first `co_await Wait(t)` run inside the starting call; each wait lasts `t`
/// seconds of scaled game time. It ends after its last step, or when its component's scene
/// object is destroyed; a failure in a step ends it (logged) and nothing else.
class Sequence
{
public:
    struct promise_type
    {
        float waitSeconds = 0.0f;
        std::exception_ptr failure;

        Sequence get_return_object()
        {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept
    {
        if (this != &other)
        {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Destroy(); }

    /// Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Sequence(Handle handle) : handle_(handle) {}
    void Destroy()
    {
        if (handle_)
        {
            handle_.destroy();
            handle_ = {};
        }
    }

    Handle handle_;
};

/// `co_await Wait(seconds)` inside a Sequence: resumes after that much scaled game time.
struct Wait
{
    constexpr explicit Wait(float seconds) : seconds(seconds) {}
    float seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const noexcept
    {
        handle.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

} // namespace eh
