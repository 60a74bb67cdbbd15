/*
 * Moves components through creation, enabling, start and disabling, and runs the per-frame hooks
 * on those that are ready. Waking a tree first collects its active objects and sets their flags,
 * then wakeObjects() runs onCreate() and onEnable() on each component, and enabling queues it in
 * _pendingStart. runPendingStarts() later calls onStart(), after which forEachLive() includes the
 * component. The flags _created, _live, _started and _startQueued record how far each one has come
 * and are set before the matching hook or queue entry, so a hook that calls back in does not
 * repeat a step.
 */
#include "engine/core/World.h"

// Components coming to life and going to sleep: waking trees, creation, enable and start steps,
// switching off, and the per-frame hook phases.
namespace bt
{
namespace
{
// Adds parents before their children. An object switched off itself ends the descent, so active
// objects below it are left out as well.
void collectActiveTree(SceneObject& obj, std::vector<ObjectRef>& out)
{
    if (!obj.activeSelf())
    {
        return;
    }
    out.push_back(obj.ref());
    for (Transform* child : obj.transform().children())
    {
        collectActiveTree(child->object(), out);
    }
}
} // namespace

void World::awaken(SceneObject& root)
{
    SceneObject* const roots[] = {&root};
    awakenRoots(roots, 1);
}

void World::awaken(const std::vector<SceneObject*>& roots) { awakenRoots(roots.data(), roots.size()); }

// Two passes: every object under all the roots is marked _awake, even the inactive ones, before
// the first creation hook runs. Only then are the active ones collected and woken.
void World::awakenRoots(SceneObject* const* roots, size_t count)
{
    {
        auto stack = _scratch.stack.lease();
        stack->assign(roots, roots + count);
        while (!stack->empty())
        {
            SceneObject* o = stack->back();
            stack->pop_back();
            o->_awake = true;
            for (Transform* child : o->_transform.children())
            {
                stack->push_back(&child->object());
            }
        }
    }
    auto waking = _scratch.objects.lease();
    for (size_t i = 0; i < count; ++i)
    {
        SceneObject& root = *roots[i];
        // A root placed under an inactive parent stays asleep; one without a parent counts as
        // having an active one.
        const bool parentActive = !root._transform.parent() || root._transform.parent()->object().activeInHierarchy();
        if (parentActive)
        {
            collectWaking(root, *waking);
        }
    }
    wakeObjects(*waking);
}

void World::collectWaking(SceneObject& obj, std::vector<ObjectRef>& out)
{
    // out may already hold the trees of earlier roots, so only the entries added here get the
    // flag.
    const size_t first = out.size();
    collectActiveTree(obj, out);
    for (size_t i = first; i < out.size(); ++i)
    {
        out[i]->_activeInHierarchy = true;
    }
}

void World::wakeObjects(const std::vector<ObjectRef>& objects)
{
    for (const ObjectRef& r : objects)
    {
        SceneObject* o = r.get();
        // Checked again for each object, because the hooks of an earlier one may have destroyed it
        // or switched it off since the list was made.
        if (!o || !o->_activeInHierarchy || o->_pendingDestroy)
        {
            continue;
        }
        auto comps = _scratch.components.lease(); // a creation step may wake more trees
        detail::WalkScratch::collectComponents(*o, *comps);
        for (const ComponentRef& c : *comps)
        {
            if (Component* live = c.get(); live && live->object().activeInHierarchy())
            {
                wakeComponent(*live);
            }
        }
    }
}

// The parent must already be active: the tree is flagged active here without a look upward, unlike
// in awakenRoots().
void World::activateTree(SceneObject& obj)
{
    auto woken = _scratch.objects.lease();
    collectWaking(obj, *woken);
    wakeObjects(*woken);
}

void World::deactivateTree(SceneObject& obj)
{
    auto sleeping = _scratch.objects.lease();
    {
        auto stack = _scratch.stack.lease();
        stack->push_back(&obj);
        while (!stack->empty())
        {
            SceneObject* o = stack->back();
            stack->pop_back();
            if (!o->_activeInHierarchy)
            {
                continue;
            }
            // The whole tree is flagged inactive before the first onDisable() runs, so a hook sees
            // the final state of its relatives.
            o->_activeInHierarchy = false;
            sleeping->push_back(o->ref());
            const auto& kids = o->_transform.children();
            // Pushed in reverse because the stack pops the last one first: children A, B, C go in
            // as C, B, A and come out in sibling order.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            {
                stack->push_back(&(*it)->object());
            }
        }
    }
    for (const ObjectRef& r : *sleeping)
    {
        if (SceneObject* o = r.get())
        {
            sleepComponents(*o);
        }
    }
}

void World::sleepComponents(SceneObject& obj)
{
    auto comps = _scratch.components.lease(); // a disable step may switch off more
    detail::WalkScratch::collectComponents(obj, *comps);
    for (const ComponentRef& c : *comps)
    {
        if (Component* live = c.get())
        {
            if (live->_live)
            {
                disableComponent(*live);
            }
            // Deactivation ends routines for good, even of components that were disabled.
            stopRoutines(*live, {}, true);
        }
    }
}

void World::registerComponent(Component& c)
{
    c.handleIndex = detail::HandleTable::acquire(static_cast<detail::Identified*>(&c));
    c._slot = _components.size();
    _components.push_back(&c);
    // Serials rise with registration. The hook lists and the kind lists share this one, and
    // removeComponent() uses it to take the component out of both.
    c._serial = _nextSerial++;
    _hooks.add(c, c._serial, c.type().hooks);
    c._kind = _kinds.add(c, c._serial);
}

void World::wakeComponent(Component& c)
{
    if (c._pendingDestroy)
    {
        return;
    }
    if (!c._created)
    {
        c._created = true;
        ComponentRef self(&c);
        c.onCreate();
        if (!self || c._pendingDestroy || c._object->_pendingDestroy)
        {
            return; // destroyed itself during creation: no enable or start
        }
    }
    // onCreate() may have disabled the component, enabled it already or deactivated its object, so
    // all three are tested after it.
    if (c._enabled && !c._live && c._object->activeInHierarchy())
    {
        enableComponent(c);
    }
}

void World::enableComponent(Component& c)
{
    if (c._live || c._pendingDestroy)
    {
        return;
    }
    if (!c._created)
    {
        // wakeComponent() sets _created and comes back here if the component should be enabled, so
        // the two call each other at most once.
        wakeComponent(c);
        return;
    }
    c._live = true;
    ComponentRef self(&c);
    c.onEnable();
    // Enabling, disabling and enabling again before the starts run still leaves a single queue
    // entry.
    if (self && !c._started && !c._startQueued && !c._pendingDestroy)
    {
        c._startQueued = true;
        _pendingStart.push_back(self);
    }
}

void World::disableComponent(Component& c)
{
    if (!c._live)
    {
        return;
    }
    c._live = false;
    c.onDisable();
}

void World::runPendingStarts()
{
    // Runs by index up to the current size, since onStart() may enable more components. Those are
    // appended, possibly moving the vector's storage, and start in this same pass.
    for (size_t i = 0; i < _pendingStart.size(); ++i)
    {
        Component* c = _pendingStart[i].get();
        if (!c)
        {
            continue;
        }
        // Cleared even when the start is skipped, so a component disabled in the meantime is
        // queued again the next time it is enabled.
        c->_startQueued = false;
        if (c->_started || !c->_live || c->_pendingDestroy)
        {
            continue;
        }
        c->_started = true;
        c->onStart();
    }
    _pendingStart.clear();
}

void World::forEachLive(FrameHook hook, void (Component::*call)())
{
    const detail::ComponentList& list = _hooks.list(hook);
    // Components created during the phase join from the next one; removed ones read as null.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
    {
        Component* c = list.at(i);
        // An enabled component gets no frame hooks before its onStart(), and one marked by
        // destroy() gets no more, even within the same frame.
        if (c && c->_live && c->_started && !c->_pendingDestroy)
        {
            (c->*call)();
        }
    }
}

void World::dispatchOverlay() { forEachLive(HOOK_OVERLAY, &Component::onOverlay); }
} // namespace bt
