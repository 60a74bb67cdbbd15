/*
 * Takes objects and components out of the world in two stages: destroy() flags and queues, and
 * processDestroys() removes at the end of the frame, while destroyNow() and clearScene() remove at
 * once. Both routes end in removeObject() and removeComponent(), which run the teardown hooks
 * first and drop the bookkeeping afterwards. A hook may itself destroy things, so after such calls
 * these two test a reference that reads as null once its target is gone. Removed components leave
 * null slots in _components, which compact() closes later.
 */
#include "engine/core/World.h"

#include <algorithm>

// Destroying objects and components: at the end of the frame, after a delay or at once.
namespace bt
{
void World::markPendingDestroy(SceneObject& obj)
{
    obj._pendingDestroy = true;
    for (const auto& c : obj._components)
    {
        c->_pendingDestroy = true;
    }
    for (Transform* child : obj._transform.children())
    {
        markPendingDestroy(child->object());
    }
}

void World::destroy(SceneObject& obj, float delaySeconds)
{
    if (delaySeconds > 0.0f)
    {
        // Due on the scaled game clock: a delay of 2 requested at time 10 falls due at 12. Nothing
        // is flagged yet, so the object stays in normal use until then.
        _destroys.later(obj, _time.time + delaySeconds);
        return;
    }
    // Also true for a child whose parent was marked earlier: it goes with the parent and needs no
    // entry of its own.
    if (obj._pendingDestroy)
    {
        return;
    }
    markPendingDestroy(obj);
    _destroys.atEndOfFrame(obj);
}

void World::destroy(Component& c, float delaySeconds)
{
    if (delaySeconds > 0.0f)
    {
        _destroys.later(c, _time.time + delaySeconds);
        return;
    }
    if (c._pendingDestroy)
    {
        return;
    }
    c._pendingDestroy = true;
    _destroys.atEndOfFrame(c);
}

void World::destroyNow(SceneObject& obj) { removeObject(obj); }
void World::destroyNow(Component& c) { removeComponent(c); }

void World::removeComponent(Component& c)
{
    // onDisable() and onDestroy() may remove this same component through destroyNow(). The inner
    // call then finishes the job, self reads as null, and c must not be touched again.
    ComponentRef self(&c);
    c._pendingDestroy = true;
    if (c._live)
    {
        c._live = false;
        c.onDisable();
    }
    if (!self)
    {
        return;
    }
    if (c._created)
    {
        c._created = false;
        c.onDestroy();
    }
    if (!self)
    {
        return;
    }
    // Done after both hooks, so routines and delayed calls that the hooks themselves started are
    // ended too.
    stopRoutines(c, {}, true);
    cancelInvoke(c, {});
    for (System* s : sortedSystems())
    {
        s->componentRemoved(c);
    }
    detail::HandleTable::release(c.handleIndex);
    // The slot is nulled, not erased, so the _slot of every other component stays right.
    _components[c._slot] = nullptr;
    ++_nullComponents;
    _hooks.remove(c._serial, c.type().hooks);
    _kinds.remove(c._kind, c._serial);
    auto& list = c._object->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end())
    {
        list.erase(it); // frees the component
    }
}

void World::removeObject(SceneObject& obj)
{
    ObjectRef self = obj.ref();
    markPendingDestroy(obj);
    // Children go first, so a parent's teardown never sees half-removed children.
    while (!obj._transform._children.empty())
    {
        SceneObject& child = obj._transform._children.back()->object();
        removeObject(child);
        if (!self)
        {
            return;
        }
    }
    while (!obj._components.empty())
    {
        removeComponent(*obj._components.back());
        if (!self)
        {
            return;
        }
    }
    if (obj._transform._parent)
    {
        obj._transform.detachFromParent();
    }
    else
    {
        _roots.erase(std::find(_roots.begin(), _roots.end(), &obj));
    }
    detail::HandleTable::release(obj.handleIndex);
    // Swap with the last entry and pop, so nothing shifts: removing index 1 of 5 moves the object
    // at 4 into 1, and its _storageIndex must follow.
    const size_t index = obj._storageIndex;
    if (index != _objects.size() - 1)
    {
        std::swap(_objects[index], _objects.back());
        _objects[index]->_storageIndex = index;
    }
    _objects.pop_back(); // frees the object
    _objectCount = _objects.size();
}

void World::processDestroys()
{
    // Delayed requests that are due go through destroy() into the end-of-frame queue first, so the
    // drain below removes them in this same call.
    _destroys.releaseDue(
        _time.time, [this](SceneObject& o) { destroy(o); }, [this](Component& c) { destroy(c); });
    _destroys.drain([this](SceneObject& o) { removeObject(o); }, [this](Component& c) { removeComponent(c); });
}

void World::clearScene()
{
    // removeObject() erases from _roots, and a teardown hook may destroy another root, so the walk
    // runs over references gathered beforehand.
    std::vector<ObjectRef> doomed;
    for (SceneObject* r : _roots)
    {
        if (!r->survivesSceneLoad())
        {
            doomed.push_back(r->ref());
        }
    }
    for (const ObjectRef& r : doomed)
    {
        if (SceneObject* o = r.get())
        {
            removeObject(*o);
        }
    }
    compact();
}

void World::compact()
{
    _hooks.compact();
    if (_kindWalks == 0)
    {
        _kinds.compact();
    }
    // Closing gaps waits until a quarter of the slots are null: with 100 slots, 24 nulls are left
    // alone and 25 trigger it.
    if (_nullComponents == 0 || _nullComponents < _components.size() / 4)
    {
        return;
    }
    size_t w = 0;
    for (Component* c : _components)
    {
        if (c)
        {
            c->_slot = w;
            _components[w++] = c;
        }
    }
    _components.resize(w);
    _nullComponents = 0;
}
} // namespace bt
