/*
 * Keeps an object's layer, active flag and component list, and tells the World about changes it
 * must act on. A component attached to an awake, active object is woken inside the call; otherwise
 * it is only stored and registered.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/World.h"

#include <algorithm>

namespace bt
{
SceneObject::SceneObject(World& world, std::string name) : _world(world), _name(std::move(name)), _transform(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setLayer(int layer)
{
    // Clamped before the comparison, so asking for 40 on layer 31 changes nothing.
    const int clamped = std::clamp(layer, 0, 31);
    if (clamped == _layer)
    {
        return;
    }
    _layer = clamped;
    // What meets what follows the layer: a watching system (physics) hears of it as of a move.
    if (_transform.movesWatched() && !_transform._moveQueued)
    {
        // The flag is shared with Transform::markDirty(), which keeps a moved and relayered object
        // from being queued twice.
        _transform._moveQueued = true;
        _world.queueMoved(*this);
    }
}

SceneObject* SceneObject::parentObject() const
{
    return _transform.parent() ? &_transform.parent()->object() : nullptr;
}

void SceneObject::setActive(bool active)
{
    if (_activeSelf == active)
    {
        return;
    }
    _activeSelf = active;
    const bool parentActive = !_transform.parent() || _transform.parent()->object().activeInHierarchy();
    // Under an inactive parent, or before the object is awake, only the object's own flag changes
    // and no hooks run.
    if (!parentActive || !_awake)
    {
        return;
    }
    if (active)
    {
        _world.activateTree(*this);
    }
    else
    {
        _world.deactivateTree(*this);
    }
}

Component* SceneObject::addComponent(const TypeInfo& type)
{
    std::unique_ptr<Component> c = type.create();
    if (!c)
    {
        Log::error("cannot create a component of kind " + type.name());
        return nullptr;
    }
    return &attach(std::move(c));
}

Component& SceneObject::attach(std::unique_ptr<Component> component)
{
    // The reference outlives the move below, since the vector holds pointers and the component
    // itself stays put.
    Component& c = *component;
    c._object = this;
    _components.push_back(std::move(component));
    // Owner and list entry are set by now, so hooks run by waking can already find the component
    // on its object.
    _world.registerComponent(c);
    if (_awake && _activeInHierarchy && !_pendingDestroy)
    {
        _world.wakeComponent(c);
    }
    return c;
}

Component* SceneObject::getComponent(const TypeInfo& type) const
{
    for (const auto& c : _components)
    {
        if (!c->pendingDestroy() && c->type().isA(type))
        {
            return c.get();
        }
    }
    return nullptr;
}
} // namespace bt
