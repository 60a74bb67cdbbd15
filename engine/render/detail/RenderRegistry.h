// The cameras, lights, fogs, skies, occluders and renderers of one world that are switched on,
// kept by that world, so each world draws and answers for its own only and the renderer never
// scans every component. Components join in onEnable and leave in onDisable.
#pragma once

#include "engine/core/World.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bt
{
class Camera;
class Light;
class Fog;
class Sky;
class MeshRenderer;
class Occluder;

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

// Renderers, in no particular order; removal swaps the last one in. Each renderer knows its slot,
// so joining and leaving cost the same however many there are.
class RendererList
{
public:
    static constexpr size_t NO_SLOT = static_cast<size_t>(-1);
    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    const std::vector<MeshRenderer*>& items() const { return _items; }

private:
    std::vector<MeshRenderer*> _items;
};

class RenderRegistry : public System
{
public:
    explicit RenderRegistry(World&) {}

    // The world's registry, made on first use: for components joining it.
    static RenderRegistry& of(World& world) { return world.system<RenderRegistry>(); }
    // The world's registry, or null while nothing has joined it: for queries and for leaving.
    static const RenderRegistry* find(const World& world) { return world.findSystem<RenderRegistry>(); }
    static RenderRegistry* find(World& world) { return world.findSystem<RenderRegistry>(); }

    EnableOrder<Camera>& cameras() { return _cameras; }
    EnableOrder<Light>& lights() { return _lights; }
    EnableOrder<Fog>& fogs() { return _fogs; }
    EnableOrder<Sky>& skies() { return _skies; }
    EnableOrder<Occluder>& occluders() { return _occluders; }
    RendererList& renderers() { return _renderers; }
    const EnableOrder<Camera>& cameras() const { return _cameras; }
    const EnableOrder<Light>& lights() const { return _lights; }
    const EnableOrder<Fog>& fogs() const { return _fogs; }
    const EnableOrder<Sky>& skies() const { return _skies; }
    const EnableOrder<Occluder>& occluders() const { return _occluders; }
    const RendererList& renderers() const { return _renderers; }

    // A renderer removed on a path that skipped its onDisable still leaves the draw list.
    void componentRemoved(Component& c) override;

private:
    EnableOrder<Camera> _cameras;
    EnableOrder<Light> _lights;
    EnableOrder<Fog> _fogs;
    EnableOrder<Sky> _skies;
    EnableOrder<Occluder> _occluders;
    RendererList _renderers;
};

// The most recently enabled item of the list that is active and enabled, or null.
template <class T> T* lastActive(const EnableOrder<T>& list)
{
    const auto& items = list.items();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        T* item = it->get();
        if (item && item->isActiveAndEnabled())
        {
            return item;
        }
    }
    return nullptr;
}
} // namespace detail
} // namespace bt
