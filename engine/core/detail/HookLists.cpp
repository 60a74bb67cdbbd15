/*
 * Files a component in one list for each bit of its mask that HOOKS names, so removal with the
 * same mask takes it out of the same lists.
 */
#include "engine/core/detail/HookLists.h"

#include "engine/core/Assert.h"

#include <string>

namespace bt::detail
{
void HookLists::add(Component& c, uint64_t serial, uint8_t hooks)
{
    for (size_t i = 0; i < COUNT; ++i)
    {
        if (hooks & HOOKS[i])
        {
            _lists[i].add(c, serial);
        }
    }
}

void HookLists::remove(uint64_t serial, uint8_t hooks)
{
    for (size_t i = 0; i < COUNT; ++i)
    {
        if (hooks & HOOKS[i])
        {
            _lists[i].remove(serial);
        }
    }
}

void HookLists::compact()
{
    for (ComponentList& list : _lists)
    {
        list.compact();
    }
}

const ComponentList& HookLists::list(FrameHook hook) const
{
    size_t i = 0;
    while (i < COUNT && HOOKS[i] != hook)
    {
        ++i;
    }
    BT_ASSERT(i < COUNT, "no component list for frame hook " + std::to_string(static_cast<int>(hook)));
    // The hook must equal one HOOKS entry exactly. Falling back to list 0 keeps the index in
    // bounds if execution goes on past the assert.
    return _lists[i < COUNT ? i : 0];
}
} // namespace bt::detail
