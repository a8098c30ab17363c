#pragma once

#include "platform/core/Assert.h"

#include <string>
#include <vector>

namespace eh::test
{

/// Records the failed preconditions instead of aborting, for the life of the test.
class CaughtAssertions
{
public:
    CaughtAssertions()
        : previous_(SetAssertHandler([this](const AssertFailure& failure)
                                     { messages.push_back(failure.message); }))
    {
    }
    ~CaughtAssertions() { SetAssertHandler(previous_); }
    CaughtAssertions(const CaughtAssertions&) = delete;
    CaughtAssertions& operator=(const CaughtAssertions&) = delete;

    /// What the handler saw: nothing in release builds, where failures are only thrown.
    size_t Expected(size_t failures) const { return kAssertionsOn ? failures : 0; }

    std::vector<std::string> messages;

private:
    AssertHandler previous_;
};

} // namespace eh::test
