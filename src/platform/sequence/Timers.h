#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

#include <string>
#include <vector>

namespace eh
{

/// Running timed sequences and pending delayed calls, advanced once per frame in start order.
class Timers
{
public:
    Timers() = default;
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;
    ~Timers();

    /// Runs the sequence's immediate steps now, then keeps it until its next wait ends.
    void Start(Component& owner, Sequence sequence, double now);
    /// Calls operation `op` of `owner` by name once `now + seconds` of game time has passed.
    void Delay(Component& owner, std::string op, float seconds, double now);
    /// Resumes the sequences and makes the calls that are due at game time `now`. Entries added
    /// while advancing wait for the next frame.
    void Advance(double now);
    /// Drops everything (engine shutdown).
    void Clear();

    size_t Count() const { return entries_.size(); }

private:
    struct Entry
    {
        Ref<Component> owner;
        Sequence::Handle handle; ///< empty for a delayed call
        std::string op;
        double due = 0.0;
    };

    /// Resumes `handle`; returns false when the sequence ended (done or failed).
    static bool Resume(Sequence::Handle handle, const Component& owner);

    std::vector<Entry> entries_;
};

} // namespace eh
