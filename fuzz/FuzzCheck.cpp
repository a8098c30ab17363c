/*
 * Prints a broken promise and aborts; the length-bounded format suits text without a terminating
 * null.
 */
#include "FuzzCheck.h"

#include <cstdio>
#include <cstdlib>

namespace eh::fuzz
{

void Require(bool holds, std::string_view what)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken promise: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

} // namespace eh::fuzz
