#pragma once

#include "platform/scene/Registry.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace eh
{

/// Prints a named enumeration value by its scene-file name, so a failure reads `Door`, not `0`.
/// Found by argument-dependent lookup; the global using-declaration below serves the enumerations
/// nested in the game's classes.
template <class E>
requires kEnumHasNames<E>
void PrintTo(const E& value, std::ostream* os)
{
    const int stored = static_cast<int>(value);
    const char* name = EnumOf<E>().NameOf(stored);
    if (name != nullptr)
        *os << name;
    else
        *os << EnumOf<E>().name << "(" << stored << ")";
}

} // namespace eh

using eh::PrintTo;

namespace eh::test
{

/// Names each case of a parameterised suite by its row's `name` field. gtest refuses a name
/// outside [A-Za-z0-9_] and a name used twice in one instantiation, so rows stay told apart.
struct RowName
{
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return std::string(info.param.name);
    }
};

/// Names a case over a (from, to) pair of scene indices: {1, 2} is `From1To2`.
struct FromToName
{
    std::string operator()(const ::testing::TestParamInfo<std::pair<int, int>>& info) const
    {
        return "From" + std::to_string(info.param.first) + "To" + std::to_string(info.param.second);
    }
};

/// A value as it prints, made fit for a case name: a minus before a digit reads `Minus`, every
/// other run of characters outside [A-Za-z0-9] becomes one `_` ("--seconds -1" is
/// `seconds_Minus1`, 9.6 is `9_6`, "UI/Win" is `UI_Win`).
template <class T> std::string Identifier(const T& value)
{
    std::ostringstream printed;
    printed << value;
    const std::string text = printed.str();
    std::string name;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool minus = c == '-' && i + 1 < text.size() &&
                           std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (std::isalnum(c))
            name += static_cast<char>(c);
        else if (minus)
            name += name.empty() || name.back() == '_' ? "Minus" : "_Minus";
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

/// A command line's words as a case name: {"--level", "3"} is `level_3`, none is `NoArguments`.
inline std::string ArgumentsName(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& arg : args)
        line += arg + " ";
    const std::string name = Identifier(line);
    return name.empty() ? "NoArguments" : name;
}

} // namespace eh::test
