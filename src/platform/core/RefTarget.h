#pragma once

#include <cstdint>
#include <vector>

namespace eh
{

/// Base of everything a `Ref` can point at: scene objects, transforms and components. Each object
/// holds a slot in one table; the slot's generation changes when the object dies, so stale handles
/// read as empty with one comparison.
class RefTarget
{
public:
    RefTarget();
    virtual ~RefTarget();
    RefTarget(const RefTarget&) = delete;
    RefTarget& operator=(const RefTarget&) = delete;

    uint32_t SlotIndex() const { return slot_; }
    uint32_t SlotGeneration() const;

    /// The live object in `index` if its generation still matches, else nullptr.
    static RefTarget* Lookup(uint32_t index, uint32_t generation);

private:
    uint32_t slot_;
};

} // namespace eh
