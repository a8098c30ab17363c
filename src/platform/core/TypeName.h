#pragma once

#include <string_view>

namespace eh
{

/// The unqualified name of a type, for error messages.
template <class T> constexpr std::string_view TypeName()
{
    std::string_view name = __PRETTY_FUNCTION__;
    const auto start = name.find("T = ") + 4;
    auto end = name.find_first_of(";]", start);
    name = name.substr(start, end - start);
    const auto scope = name.rfind("::");
    return scope == std::string_view::npos ? name : name.substr(scope + 2);
}

} // namespace eh
