#include "platform/sequence/Timers.h"

#include "platform/core/Guard.h"
#include "platform/core/Registry.h"

#include <algorithm>

namespace eh
{
namespace
{
// Waits are compared in double game time; this absorbs the rounding of many 1/60 s steps.
constexpr double kTimeSlack = 1e-6;
} // namespace

Timers::~Timers()
{
    Clear();
}

// A finished coroutine stays suspended at its end, so on false the caller must still destroy the
// handle.
bool Timers::Resume(Sequence::Handle handle, const Component& owner)
{
    handle.resume();
    if (handle.promise().failure)
    {
        try
        {
            std::rethrow_exception(handle.promise().failure);
        }
        catch (const std::exception& failure)
        {
            ReportFailure(failure, "timed sequence", &owner);
        }
        return false;
    }
    return !handle.done();
}

void Timers::Start(Component& owner, Sequence sequence, double now)
{
    Sequence::Handle handle = sequence.Release();
    if (!handle)
    {
        return;
    }
    if (!Resume(handle, owner))
    {
        handle.destroy();
        return;
    }
    entries_.push_back(
        Entry{Ref<Component>(owner), handle, {}, now + handle.promise().waitSeconds});
}

void Timers::Delay(Component& owner, std::string op, float seconds, double now)
{
    entries_.push_back(Entry{Ref<Component>(owner), {}, std::move(op), now + seconds});
}

void Timers::Advance(double now)
{
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i)
    {
        Entry& entry = entries_[i];
        Component* owner = entry.owner.Get();
        if (!owner)
        {
            // The owner's scene object was destroyed: the sequence or call ends unheard.
            if (entry.handle)
            {
                entry.handle.destroy();
            }
            entry.handle = {};
            entry.op.clear();
            entry.due = -1.0;
            continue;
        }
        if (entry.due < 0.0 || now + kTimeSlack < entry.due)
        {
            continue;
        }
        if (entry.handle)
        {
            Sequence::Handle handle = entry.handle;
            if (Resume(handle, *owner))
            {
                // Goes through the index again, since the resumed step may have added entries and
                // moved the list's storage, leaving `entry` dangling. The new wait counts from
                // `now`, not from the old due time.
                entries_[i].due = now + handle.promise().waitSeconds;
                continue;
            }
            handle.destroy();
            entries_[i].handle = {};
            entries_[i].due = -1.0;
            continue;
        }
        // The name is taken and the entry marked before the call, which may grow the list and
        // invalidate `entry`.
        const std::string op = std::move(entry.op);
        entry.due = -1.0;
        Registry::Call(*owner, op);
    }
    // Removal waits until the loop is over because it shifts the indexes.
    std::erase_if(entries_, [](const Entry& entry) { return entry.due < 0.0; });
}

void Timers::Clear()
{
    for (Entry& entry : entries_)
    {
        if (entry.handle)
        {
            entry.handle.destroy();
        }
    }
    entries_.clear();
}

} // namespace eh
