// Included ahead of every file of the browser build: emscripten 3.1.6's libc++ (LLVM 14) has no
// range algorithms and no floating-point <charconv> yet. The few range algorithms the game calls,
// with their projections, over the iterator ones; from_chars and to_chars for float and double
// over the C library's strtod and snprintf (both correctly rounded in emscripten's musl).
#pragma once

#ifdef __cplusplus
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <ranges>

namespace std::ranges
{
template <class R, class T, class P = std::identity>
constexpr auto find(R&& range, const T& value, P projection = {})
{
    return std::find_if(std::ranges::begin(range), std::ranges::end(range),
                        [&](auto&& item) { return std::invoke(projection, item) == value; });
}

template <class R, class F, class P = std::identity>
constexpr auto find_if(R&& range, F predicate, P projection = {})
{
    return std::find_if(std::ranges::begin(range), std::ranges::end(range),
                        [&](auto&& item)
                        { return std::invoke(predicate, std::invoke(projection, item)); });
}

template <class R, class F, class P = std::identity>
constexpr bool any_of(R&& range, F predicate, P projection = {})
{
    return std::ranges::find_if(range, predicate, projection) != std::ranges::end(range);
}

template <class R, class F, class P = std::identity>
constexpr bool all_of(R&& range, F predicate, P projection = {})
{
    return !std::ranges::any_of(
        range, [&](auto&& item) { return !std::invoke(predicate, item); }, projection);
}

template <class R, class O, class F> constexpr void copy_if(R&& range, O out, F predicate)
{
    std::copy_if(std::ranges::begin(range), std::ranges::end(range), out, predicate);
}
} // namespace std::ranges

namespace std
{
namespace eh_web_compat
{
template <class T> from_chars_result ParseFloating(const char* first, const char* last, T& value)
{
    // from_chars takes no leading space, plus sign or hexadecimal prefix; strtod would.
    char text[64];
    const size_t length = static_cast<size_t>(last - first);
    if (length == 0 || length >= sizeof(text) || *first == ' ' || *first == '+' ||
        std::memchr(first, 'x', length) || std::memchr(first, 'X', length))
        return {first, errc::invalid_argument};
    std::memcpy(text, first, length);
    text[length] = 0;
    char* stop = nullptr;
    errno = 0;
    const double parsed = std::strtod(text, &stop);
    if (stop == text)
        return {first, errc::invalid_argument};
    if (errno == ERANGE)
        return {first + (stop - text), errc::result_out_of_range};
    value = static_cast<T>(parsed);
    return {first + (stop - text), errc()};
}

/// The shortest text that reads back as `value`.
template <class T> to_chars_result PrintFloating(char* first, char* last, T value)
{
    char text[64];
    int length = 0;
    for (int precision = 1; precision <= 17; ++precision)
    {
        length = std::snprintf(text, sizeof(text), "%.*g", precision, static_cast<double>(value));
        if (static_cast<T>(std::strtod(text, nullptr)) == value)
            break;
    }
    if (length < 0 || length > last - first)
        return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc()};
}
} // namespace eh_web_compat

inline from_chars_result from_chars(const char* first, const char* last, double& value)
{
    return eh_web_compat::ParseFloating(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value)
{
    return eh_web_compat::ParseFloating(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value)
{
    return eh_web_compat::PrintFloating(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value)
{
    return eh_web_compat::PrintFloating(first, last, value);
}
} // namespace std
#endif
