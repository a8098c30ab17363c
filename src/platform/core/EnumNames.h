#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

namespace eh
{

/// One scene-file name of an enumeration value, as written in EH_ENUM.
struct EnumEntry
{
    std::string_view name;
    int value;
};

namespace enum_names
{

/// The values probed for enumerators; EH_ENUM refuses a list with a value outside them.
inline constexpr int kLowest = -16;
inline constexpr int kCount = 144;

/// The compilers print a template's value argument as the enumerator's qualified name when the
/// value has one, and as a cast, "(Type)5", when it does not.
template <auto V> constexpr std::string_view Spelling()
{
    constexpr std::string_view text = __PRETTY_FUNCTION__;
    constexpr size_t from = text.find("V = ") + 4;
    return text.substr(from, text.find_first_of("];", from) - from);
}

/// The enumerator's own name ("Door" for "MoveObjectController::MoveObjects::Door"), or empty
/// when `V` names no enumerator.
template <auto V> constexpr std::string_view NameOf()
{
    constexpr std::string_view spelling = Spelling<V>();
    constexpr size_t digits = spelling.find_last_not_of("-0123456789");
    if constexpr (digits == std::string_view::npos || spelling[digits] == ')')
    {
        return {};
    }
    return spelling.substr(spelling.rfind(':') + 1);
}

template <class E, int... I>
constexpr std::array<std::string_view, sizeof...(I)> NamesOf(std::integer_sequence<int, I...>)
{
    return {NameOf<static_cast<E>(I + kLowest)>()...};
}

/// The name of every probed value of `E`, empty where it has none.
template <class E>
inline constexpr auto kNames = NamesOf<E>(std::make_integer_sequence<int, kCount>());

} // namespace enum_names

/// Whether `entries` names every value of `E` once, in the order of the values, each by its own
/// enumerator name: what keeps the names written in EH_ENUM in step with the enumeration.
template <class E> constexpr bool NamesEveryValueInOrder(std::span<const EnumEntry> entries)
{
    size_t next = 0;
    for (int i = 0; i < enum_names::kCount; ++i)
    {
        const std::string_view name = enum_names::kNames<E>[static_cast<size_t>(i)];
        if (name.empty())
        {
            continue;
        }
        if (next == entries.size() || entries[next].value != i + enum_names::kLowest ||
            entries[next].name != name)
        {
            return false;
        }
        ++next;
    }
    return next == entries.size();
}

} // namespace eh
