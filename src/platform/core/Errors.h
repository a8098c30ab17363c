#pragma once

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
