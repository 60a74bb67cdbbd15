/*
 * Holds the one table that turns an index and a generation into a target pointer. Released slots
 * are reused, and the generation tells old handles from new ones.
 */
#include "engine/core/Handle.h"

#include <vector>

namespace bt::detail
{
namespace
{
struct Table
{
    // Slot 0 exists from the start, so acquire() hands out indices from 1.
    std::vector<HandleSlot> slots = std::vector<HandleSlot>(1);
    std::vector<uint32_t> freeList;
};

Table& table()
{
    static Table t;
    return t;
}
} // namespace

uint32_t HandleTable::acquire(void* target)
{
    Table& t = table();
    uint32_t index;
    if (!t.freeList.empty())
    {
        index = t.freeList.back();
        t.freeList.pop_back();
    }
    else
    {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].target = target;
    return index;
}

void HandleTable::release(uint32_t index)
{
    Table& t = table();
    if (index == 0 || index >= t.slots.size())
    {
        return;
    }
    t.slots[index].target = nullptr;
    // A handle (5, 1) stops matching once slot 5 moves to generation 2, so it still reads as none
    // after acquire() gives the slot to another target.
    t.slots[index].generation++;
    t.freeList.push_back(index);
}

void* HandleTable::lookup(uint32_t index, uint32_t generation)
{
    const Table& t = table();
    if (index == 0 || index >= t.slots.size() || t.slots[index].generation != generation)
    {
        return nullptr;
    }
    return t.slots[index].target;
}

uint32_t HandleTable::generation(uint32_t index) { return table().slots[index].generation; }
} // namespace bt::detail
