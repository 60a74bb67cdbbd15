/*
 * Keeps a gapless draw list whose renderers store their own index, so joining and leaving need no
 * search.
 */
#include "engine/render/detail/RenderRegistry.h"

#include "engine/render/MeshRenderer.h"

namespace bt::detail
{
void RendererList::add(MeshRenderer& r)
{
    if (r._drawSlot == NO_SLOT)
    {
        r._drawSlot = _items.size();
        _items.push_back(&r);
    }
}

void RendererList::remove(MeshRenderer& r)
{
    const size_t slot = r._drawSlot;
    if (slot == NO_SLOT || slot >= _items.size() || _items[slot] != &r)
    {
        return;
    }
    MeshRenderer* last = _items.back();
    // Removing slot 0 of 3 moves slot 2's renderer there; r is reset last, since it may be that
    // renderer.
    _items[slot] = last;
    last->_drawSlot = slot;
    _items.pop_back();
    r._drawSlot = NO_SLOT;
}

void RenderRegistry::componentRemoved(Component& c)
{
    if (auto* r = dynamic_cast<MeshRenderer*>(&c))
    {
        _renderers.remove(*r);
    }
}
} // namespace bt::detail
