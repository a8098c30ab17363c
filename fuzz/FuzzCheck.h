#pragma once

#include <string_view>

namespace eh::fuzz
{

/// Stops the process with `what` on standard error when `holds` is false: to the fuzzer a broken
/// promise is a crash like any other, and the regression replay fails on it the same way.
void Require(bool holds, std::string_view what);

} // namespace eh::fuzz
