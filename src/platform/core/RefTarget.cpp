/*
 * Keeps one table from slot numbers to live objects. Construction takes a freed slot or appends a
 * new one; destruction empties the slot, raises its generation and frees it for reuse. A lookup
 * succeeds only while both numbers match.
 */
#include "platform/core/RefTarget.h"

namespace eh
{
namespace
{
struct Slot
{
    RefTarget* object = nullptr;
    uint32_t generation = 1;
};

struct SlotTable
{
    // Slot 0 is never used, so a zero index means "empty".
    std::vector<Slot> slots{Slot{}};
    std::vector<uint32_t> free;
};

SlotTable& Table()
{
    static SlotTable table;
    return table;
}
} // namespace

RefTarget::RefTarget()
{
    auto& table = Table();
    if (table.free.empty())
    {
        slot_ = static_cast<uint32_t>(table.slots.size());
        table.slots.push_back(Slot{this, 1});
        return;
    }
    slot_ = table.free.back();
    table.free.pop_back();
    // The generation stays as the last destructor left it.
    table.slots[slot_].object = this;
}

RefTarget::~RefTarget()
{
    auto& table = Table();
    auto& slot = table.slots[slot_];
    slot.object = nullptr;
    // A handle taken at generation 1 stops matching here, even after another object takes the
    // slot.
    ++slot.generation;
    table.free.push_back(slot_);
}

uint32_t RefTarget::SlotGeneration() const
{
    return Table().slots[slot_].generation;
}

RefTarget* RefTarget::Lookup(uint32_t index, uint32_t generation)
{
    auto& slots = Table().slots;
    if (index == 0 || index >= slots.size())
    {
        return nullptr;
    }
    const Slot& slot = slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

} // namespace eh
