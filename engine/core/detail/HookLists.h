// Per frame hook, the components whose kinds define it, in creation order: a phase visits only
// those, not every component of the world.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/detail/ComponentList.h"

namespace bt::detail
{
class HookLists
{
public:
    // `hooks` is the kind's FrameHook mask; the same mask must be given at removal.
    void add(Component& c, uint64_t serial, uint8_t hooks);
    void remove(uint64_t serial, uint8_t hooks);
    void compact();
    const ComponentList& list(FrameHook hook) const;

private:
    static constexpr FrameHook HOOKS[] = {HOOK_FIXED_UPDATE, HOOK_UPDATE, HOOK_LATE_UPDATE, HOOK_OVERLAY};
    static constexpr size_t COUNT = sizeof HOOKS / sizeof HOOKS[0];
    ComponentList _lists[COUNT];
};
} // namespace bt::detail
