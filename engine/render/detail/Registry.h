// Lists of the live cameras, lights, fogs, skies, occluders and renderers, so the renderer never
// scans every component of the world. Components join in onEnable and leave in onDisable.
#pragma once

#include "engine/core/Handle.h"

#include <algorithm>
#include <vector>

namespace bt
{
class Camera;
class Light;
class Fog;
class Sky;
class MeshRenderer;
class Occluder;
class World;

namespace detail
{
// Kept in enable order: the most recently enabled item is last.
template <class T> class EnableOrder
{
public:
    void add(T& item)
    {
        remove(item);
        _items.push_back(Ref<T>(&item));
    }
    void remove(T& item)
    {
        std::erase_if(_items, [&](const Ref<T>& r) { return !r || r.get() == &item; });
    }
    const std::vector<Ref<T>>& items() const { return _items; }

private:
    std::vector<Ref<T>> _items;
};

EnableOrder<Camera>& cameraList();
EnableOrder<Light>& lightList();
EnableOrder<Fog>& fogList();
EnableOrder<Sky>& skyList();
EnableOrder<Occluder>& occluderList();

// Renderers, in no particular order; removal swaps the last one in.
class RendererList
{
public:
    void add(MeshRenderer* r);
    void remove(MeshRenderer* r);
    const std::vector<MeshRenderer*>& items() const { return _items; }

private:
    std::vector<MeshRenderer*> _items;
};
RendererList& rendererList();

// The id of the GL context that is current (0 when there is none). GPU copies of meshes and
// textures remember the id they were made under, so a closed context's names are never reused.
uint64_t currentGlContext();
void setCurrentGlContext(uint64_t id);
uint64_t newGlContextId();
} // namespace detail
} // namespace bt
