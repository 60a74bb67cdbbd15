#include "engine/core/World.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/detail/WorldEntries.h"

#include <algorithm>

namespace bt
{
namespace
{
World* g_current = nullptr;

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

namespace
{
std::vector<void (*)(World&)>& worldSetups()
{
    static std::vector<void (*)(World&)> setups;
    return setups;
}
} // namespace

void World::addSetup(void (*setup)(World&)) { worldSetups().push_back(setup); }

World::World()
{
    _previous = g_current;
    g_current = this;
    for (void (*setup)(World&) : worldSetups())
    {
        setup(*this);
    }
}

World::~World()
{
    for (int pass = 0; pass < 4 && !_roots.empty(); ++pass)
    {
        const std::vector<SceneObject*> roots = _roots;
        for (SceneObject* r : roots)
        {
            removeObject(*r);
        }
    }
    for (auto& r : _routines)
    {
        if (r->handle)
        {
            r->handle.destroy();
        }
    }
    _routines.clear();
    _systems.clear();
    if (g_current == this)
    {
        g_current = _previous;
    }
    else
    {
        // Destroyed before a newer world (a test replacing its world): unlink it from the chain,
        // or the newer world would hand "current" back to this one once it goes.
        for (World* w = g_current; w; w = w->_previous)
        {
            if (w->_previous == this)
            {
                w->_previous = _previous;
                break;
            }
        }
    }
}

World& World::current()
{
    // Game code always runs inside a world; a release build that gets here anyway goes on in a
    // world of its own rather than crash.
    BT_ASSERT(g_current, "World::current() with no world alive");
    if (!g_current)
    {
        static World fallback;
        return fallback;
    }
    return *g_current;
}

bool World::exists() { return g_current != nullptr; }

// ---- objects --------------------------------------------------------------------------------

SceneObject& World::makeObject(std::string name, SceneObject* parent, bool awake)
{
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& obj = *owned;
    obj._storageIndex = _objects.size();
    obj.handleIndex = detail::HandleTable::acquire(static_cast<detail::Identified*>(&obj));
    _objects.push_back(std::move(owned));
    _objectCount = _objects.size();
    obj._awake = awake;
    if (parent)
    {
        obj._transform._parent = &parent->_transform;
        parent->_transform._children.push_back(&obj._transform);
        obj._activeInHierarchy = awake && parent->_activeInHierarchy;
    }
    else
    {
        _roots.push_back(&obj);
        obj._activeInHierarchy = awake;
    }
    return obj;
}

SceneObject& World::createObject(std::string name, SceneObject* parent) { return makeObject(std::move(name), parent, true); }

SceneObject& World::createDormantObject(std::string name, SceneObject* parent)
{
    return makeObject(std::move(name), parent, false);
}

void World::awaken(SceneObject& root) { awaken(std::vector<SceneObject*>{&root}); }

void World::awaken(const std::vector<SceneObject*>& roots)
{
    for (SceneObject* root : roots)
    {
        std::vector<SceneObject*> stack{root};
        while (!stack.empty())
        {
            SceneObject* o = stack.back();
            stack.pop_back();
            o->_awake = true;
            for (Transform* child : o->_transform.children())
            {
                stack.push_back(&child->object());
            }
        }
    }
    std::vector<ObjectRef> waking;
    for (SceneObject* root : roots)
    {
        const bool parentActive = !root->_transform.parent() || root->_transform.parent()->object().activeInHierarchy();
        if (parentActive)
        {
            collectWaking(*root, waking);
        }
    }
    wakeObjects(waking);
}

void World::collectWaking(SceneObject& obj, std::vector<ObjectRef>& out)
{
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
        if (!o || !o->_activeInHierarchy || o->_pendingDestroy)
        {
            continue;
        }
        std::vector<ComponentRef> comps;
        for (const auto& c : o->_components)
        {
            comps.push_back(ComponentRef(c.get()));
        }
        for (const ComponentRef& c : comps)
        {
            if (Component* live = c.get(); live && live->object().activeInHierarchy())
            {
                wakeComponent(*live);
            }
        }
    }
}

void World::activateTree(SceneObject& obj)
{
    std::vector<ObjectRef> woken;
    collectWaking(obj, woken);
    wakeObjects(woken);
}

void Transform::setParent(Transform* newParent, bool worldPositionStays)
{
    _owner.world().reparent(*this, newParent, worldPositionStays);
}

void World::reparent(Transform& t, Transform* newParent, bool worldPositionStays)
{
    if (newParent == t._parent)
    {
        return;
    }
    if (newParent && newParent->isChildOf(t))
    {
        Log::error("cannot put " + objectPathOf(&t.object()) + " under its own descendant");
        return;
    }
    SceneObject& obj = t.object();
    const Vec3 worldPos = t.position();
    const Quat worldRot = t.rotation();
    const Vec3 worldScale = t.lossyScale();
    const bool wasActive = obj._activeInHierarchy;
    if (t._parent)
    {
        t.detachFromParent();
    }
    else
    {
        _roots.erase(std::find(_roots.begin(), _roots.end(), &obj));
    }
    if (newParent)
    {
        t._parent = newParent;
        newParent->_children.push_back(&t);
        if (t._watchTree > 0)
        {
            newParent->addWatchesUp(static_cast<int64_t>(t._watchTree));
        }
    }
    else
    {
        _roots.push_back(&obj);
    }
    if (t._watchTree > 0)
    {
        _reparented.push_back(obj.ref()); // what follows it may now belong to another body
    }
    t.markDirty();
    if (worldPositionStays)
    {
        t.setPosition(worldPos);
        t.setRotation(worldRot);
        const Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3(1.0f);
        t.setLocalScale(glm::all(glm::notEqual(parentScale, Vec3(0.0f))) ? worldScale / parentScale : worldScale);
    }
    if (!obj._awake)
    {
        return;
    }
    const bool nowActive = obj._activeSelf && (!newParent || newParent->object()._activeInHierarchy);
    if (nowActive && !wasActive)
    {
        activateTree(obj);
    }
    else if (!nowActive && wasActive)
    {
        deactivateTree(obj);
    }
}

void World::deactivateTree(SceneObject& obj)
{
    std::vector<ObjectRef> sleeping;
    std::vector<SceneObject*> stack{&obj};
    while (!stack.empty())
    {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->_activeInHierarchy)
        {
            continue;
        }
        o->_activeInHierarchy = false;
        sleeping.push_back(o->ref());
        const auto& kids = o->_transform.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        {
            stack.push_back(&(*it)->object());
        }
    }
    for (const ObjectRef& r : sleeping)
    {
        SceneObject* o = r.get();
        if (!o)
        {
            continue;
        }
        std::vector<ComponentRef> comps;
        for (const auto& c : o->_components)
        {
            comps.push_back(ComponentRef(c.get()));
        }
        for (const ComponentRef& c : comps)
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
}

void World::registerComponent(Component& c)
{
    c.handleIndex = detail::HandleTable::acquire(static_cast<detail::Identified*>(&c));
    c._slot = _components.size();
    _components.push_back(&c);
    c._serial = _nextSerial++;
    const uint8_t hooks = c.type().hooks;
    for (HookList& list : _hookLists)
    {
        if (hooks & list.hook)
        {
            list.entries.push_back({c._serial, &c});
        }
    }
}

void World::dropFromHookLists(Component& c)
{
    const uint8_t hooks = c.type().hooks;
    for (HookList& list : _hookLists)
    {
        if (!(hooks & list.hook))
        {
            continue;
        }
        // Entries stay in creation order, so the component is found by its serial.
        auto it = std::lower_bound(list.entries.begin(), list.entries.end(), c._serial,
                                   [](const HookEntry& e, uint64_t serial) { return e.serial < serial; });
        if (it != list.entries.end() && it->serial == c._serial && it->component)
        {
            it->component = nullptr;
            ++list.removed;
        }
    }
}

void World::compactHookLists()
{
    for (HookList& list : _hookLists)
    {
        if (list.removed == 0 || list.removed < list.entries.size() / 4)
        {
            continue;
        }
        std::erase_if(list.entries, [](const HookEntry& e) { return e.component == nullptr; });
        list.removed = 0;
    }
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
        wakeComponent(c);
        return;
    }
    c._live = true;
    ComponentRef self(&c);
    c.onEnable();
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
    for (size_t i = 0; i < _pendingStart.size(); ++i)
    {
        Component* c = _pendingStart[i].get();
        if (!c)
        {
            continue;
        }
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
    HookList* list = nullptr;
    for (HookList& l : _hookLists)
    {
        list = l.hook == hook ? &l : list;
    }
    // Components created during the phase join from the next one; removed ones read as null.
    const size_t n = list->entries.size();
    for (size_t i = 0; i < n; ++i)
    {
        Component* c = list->entries[i].component;
        if (c && c->_live && c->_started && !c->_pendingDestroy)
        {
            (c->*call)();
        }
    }
}

void World::dispatchOverlay() { forEachLive(HOOK_OVERLAY, &Component::onOverlay); }

void World::queueMoved(SceneObject& obj) { _moved.push_back(obj.ref()); }

void World::takeMovedObjects(std::vector<SceneObject*>& moved, std::vector<SceneObject*>& reparented)
{
    moved.clear();
    reparented.clear();
    for (const ObjectRef& r : _reparented)
    {
        if (SceneObject* o = r.get())
        {
            reparented.push_back(o);
        }
    }
    for (const ObjectRef& r : _moved)
    {
        if (SceneObject* o = r.get())
        {
            moved.push_back(o);
        }
    }
    // An object below another moved one is left out: following the parent's branch reaches it
    // (every parent of a watched transform is watched below). A car's limbs come once, not twice.
    const auto covered = [](const SceneObject* o) {
        for (const Transform* t = o->_transform._parent; t; t = t->_parent)
        {
            if (t->_moveQueued)
            {
                return true;
            }
        }
        return false;
    };
    size_t kept = 0;
    for (SceneObject* o : moved)
    {
        if (!covered(o))
        {
            moved[kept++] = o;
        }
    }
    for (const ObjectRef& r : _moved)
    {
        if (SceneObject* o = r.get())
        {
            o->_transform._moveQueued = false;
        }
    }
    moved.resize(kept);
    _moved.clear();
    _reparented.clear();
}

void World::forEachObject(const std::function<void(SceneObject&)>& visit) const
{
    std::vector<SceneObject*> stack(_roots.rbegin(), _roots.rend());
    while (!stack.empty())
    {
        SceneObject* o = stack.back();
        stack.pop_back();
        visit(*o);
        const auto& kids = o->_transform.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        {
            stack.push_back(&(*it)->object());
        }
    }
}

} // namespace bt
