/*
 * Holds the shared lists and GL context ids behind the registry; each list is a function-local
 * static, built on first call, so it is ready even during another file's static initialisation.
 */
#include "engine/render/detail/Registry.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/Occluder.h"

namespace bt::detail
{
namespace
{
uint64_t g_context = 0;
uint64_t g_lastContext = 0;
} // namespace

EnableOrder<Camera>& cameraList()
{
    static EnableOrder<Camera> list;
    return list;
}

EnableOrder<Light>& lightList()
{
    static EnableOrder<Light> list;
    return list;
}

EnableOrder<Fog>& fogList()
{
    static EnableOrder<Fog> list;
    return list;
}

EnableOrder<Sky>& skyList()
{
    static EnableOrder<Sky> list;
    return list;
}

EnableOrder<Occluder>& occluderList()
{
    static EnableOrder<Occluder> list;
    return list;
}

RendererList& rendererList()
{
    static RendererList list;
    return list;
}

void RendererList::add(MeshRenderer* r)
{
    // A renderer entered twice would be posed and drawn twice, and one remove would leave a copy
    // behind.
    if (std::find(_items.begin(), _items.end(), r) == _items.end())
    {
        _items.push_back(r);
    }
}

void RendererList::remove(MeshRenderer* r)
{
    auto it = std::find(_items.begin(), _items.end(), r);
    // Removing A from A, B, C leaves C, B; an absent renderer changes nothing.
    if (it != _items.end())
    {
        *it = _items.back();
        _items.pop_back();
    }
}

uint64_t currentGlContext() { return g_context; }
void setCurrentGlContext(uint64_t id) { g_context = id; }
uint64_t newGlContextId() { return ++g_lastContext; }
} // namespace bt::detail
