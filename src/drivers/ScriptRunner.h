#pragma once

#include "platform/scene/ScriptFile.h"

#include <cstdint>
#include <string>

namespace eh::app
{

/// Plays a run script into the running engine, step by step before the frames they are for. A
/// step that cannot act (a path that names nothing, a button that cannot be clicked, a stick that
/// is not on the screen) writes one error line naming the step and changes nothing.
class ScriptRunner
{
public:
    explicit ScriptRunner(Script script) : script_(std::move(script)) {}

    /// Runs, in order, every step not yet run that is due before `frame`.
    void RunDue(uint64_t frame);
    bool Done() const { return next_ >= script_.steps.size(); }

    /// Performs one step now. Main thread, between frames.
    static void Apply(const ScriptStep& step);

private:
    Script script_;
    size_t next_ = 0;
};

} // namespace eh::app
