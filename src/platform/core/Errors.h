#pragma once

// How failures travel, from the gravest to the mildest:
//
// - Engine preconditions (`EH_ASSERT`, Assert.h): a call the engine cannot honour (a parenting
//   cycle, a component attached to nothing). Debug and sanitizer builds stop in the assertion
//   handler first, so a debugger lands on the misuse; release builds throw `EngineError`, which
//   the guard below treats like any `GameError`.
// - `GameError` and its kinds here (`MissingReference`, `IndexOutOfRange`, `SceneDataError`,
//   `EngineError`): thrown by the step that cannot go on. The hook guard (Guard.h) catches it,
//   writes one `error` line naming the failure, the component, its field where it knows it,
//   the hook or operation and the object, and the frame goes on with the next step. The same
//   step fails again next frame, and so logs again: nothing is hidden after the first time.
// - Logged and returned: misuse that a caller can survive without ending its step (an unknown
//   animator state or flag, a scene index outside the build list, an unknown operation by
//   name) writes one `error` line at the call, naming the object it concerns and, for a scene
//   load, the calling component (`CurrentStepSuffix`), and returns without effect (false where
//   the call returns a result). Flags are reported once per name, so a misspelling is seen once
//   and not every frame.
// - Bad data in files is not an exception of the frame at all: readers refuse it with a line
//   naming the file and the place, and `check` reports it before play.

#include <stdexcept>
#include <string>

namespace eh
{

/// Base of the failures the hook guard catches: the step that threw ends, the frame goes on.
class GameError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Thrown when an empty or destroyed `Ref` is dereferenced. `handle` is the address of the
/// handle that was dereferenced, so that the guard can name the field it belongs to.
class MissingReference : public GameError
{
public:
    explicit MissingReference(const std::string& what, const void* handle = nullptr)
        : GameError(Line(what)), what_(what), handle_(handle)
    {
    }

    const std::string& Target() const { return what_; }
    const void* Handle() const { return handle_; }
    static std::string Line(const std::string& what)
    {
        return "MissingReference: " + what + " is not set or was destroyed";
    }

private:
    std::string what_;
    const void* handle_;
};

/// Thrown when a `List` or child index is out of range.
class IndexOutOfRange : public GameError
{
public:
    IndexOutOfRange(const std::string& what, long long index, size_t size)
        : GameError("IndexOutOfRange: " + what + "[" + std::to_string(index) + "] with size " +
                    std::to_string(size))
    {
    }
};

} // namespace eh
