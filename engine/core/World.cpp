#include "engine/core/World.h"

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
}

World& World::current()
{
    // Game code always runs inside a world; reaching here without one is a programming error.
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
    }
    else
    {
        _roots.push_back(&obj);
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

void World::forEachLive(void (Component::*hook)())
{
    const size_t n = _components.size();
    for (size_t i = 0; i < n; ++i)
    {
        Component* c = _components[i];
        if (c && c->_live && c->_started && !c->_pendingDestroy)
        {
            (c->*hook)();
        }
    }
}

void World::dispatchOverlay() { forEachLive(&Component::onOverlay); }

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

namespace
{
SceneObject* findByName(const std::vector<Transform*>& level, std::string_view name)
{
    for (Transform* t : level)
    {
        SceneObject& o = t->object();
        if (!o.activeInHierarchy())
        {
            continue;
        }
        if (o.name() == name)
        {
            return &o;
        }
        if (SceneObject* found = findByName(t->children(), name))
        {
            return found;
        }
    }
    return nullptr;
}
} // namespace

SceneObject* World::find(std::string_view nameOrPath) const
{
    if (nameOrPath.find('/') == std::string_view::npos)
    {
        for (SceneObject* r : _roots)
        {
            if (!r->activeInHierarchy())
            {
                continue;
            }
            if (r->name() == nameOrPath)
            {
                return r;
            }
            if (SceneObject* found = findByName(r->transform().children(), nameOrPath))
            {
                return found;
            }
        }
        return nullptr;
    }
    std::string_view path = nameOrPath;
    if (path.front() == '/')
    {
        path.remove_prefix(1);
    }
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* r : _roots)
    {
        if (r->name() != head)
        {
            continue;
        }
        Transform* t = slash == std::string_view::npos ? &r->transform() : r->transform().find(path.substr(slash + 1));
        if (t && t->object().activeInHierarchy())
        {
            return &t->object();
        }
    }
    return nullptr;
}

SceneObject* World::findPath(std::string_view path) const
{
    if (!path.empty() && path.front() == '/')
    {
        path.remove_prefix(1);
    }
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* r : _roots)
    {
        if (r->name() != head)
        {
            continue;
        }
        if (slash == std::string_view::npos)
        {
            return r;
        }
        if (Transform* t = r->transform().find(path.substr(slash + 1)))
        {
            return &t->object();
        }
    }
    return nullptr;
}

std::vector<SceneObject*> World::findObjectsWithTag(std::string_view tag) const
{
    std::vector<SceneObject*> out;
    forEachObject([&](SceneObject& o) {
        if (o.activeInHierarchy() && o.compareTag(tag))
        {
            out.push_back(&o);
        }
    });
    return out;
}

SceneObject* World::findWithTag(std::string_view tag) const
{
    const auto all = findObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// ---- destruction -----------------------------------------------------------------------------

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
        _delayedDestroys.push_back({obj.ref(), {}, _time.time + delaySeconds});
        return;
    }
    if (obj._pendingDestroy)
    {
        return;
    }
    markPendingDestroy(obj);
    _destroyQueue.push_back(obj.ref());
}

void World::destroy(Component& c, float delaySeconds)
{
    if (delaySeconds > 0.0f)
    {
        _delayedDestroys.push_back({{}, ComponentRef(&c), _time.time + delaySeconds});
        return;
    }
    if (c._pendingDestroy)
    {
        return;
    }
    c._pendingDestroy = true;
    _componentDestroyQueue.push_back(ComponentRef(&c));
}

void World::destroyNow(SceneObject& obj) { removeObject(obj); }
void World::destroyNow(Component& c) { removeComponent(c); }

void World::removeComponent(Component& c)
{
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
    stopRoutines(c, {}, true);
    cancelInvoke(c, {});
    for (System* s : sortedSystems())
    {
        s->componentRemoved(c);
    }
    detail::HandleTable::release(c.handleIndex);
    _components[c._slot] = nullptr;
    ++_nullComponents;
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
    for (size_t i = 0; i < _delayedDestroys.size();)
    {
        DelayedDestroy& d = _delayedDestroys[i];
        if (_time.time + 1e-9 >= d.due)
        {
            if (SceneObject* o = d.object.get())
            {
                destroy(*o);
            }
            else if (Component* c = d.component.get())
            {
                destroy(*c);
            }
            _delayedDestroys.erase(_delayedDestroys.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
        {
            ++i;
        }
    }
    // Teardown hooks may destroy more; a bounded number of rounds catches those too.
    for (int round = 0; round < 8 && (!_destroyQueue.empty() || !_componentDestroyQueue.empty()); ++round)
    {
        auto components = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();
        for (const ComponentRef& r : components)
        {
            if (Component* c = r.get())
            {
                removeComponent(*c);
            }
        }
        auto objects = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (const ObjectRef& r : objects)
        {
            if (SceneObject* o = r.get())
            {
                removeObject(*o);
            }
        }
    }
}

void World::clearScene()
{
    const std::vector<SceneObject*> roots = _roots;
    std::vector<ObjectRef> doomed;
    for (SceneObject* r : roots)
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

// ---- messages --------------------------------------------------------------------------------

bool World::callMethod(Component& c, std::string_view name, const std::any& arg)
{
    const MethodInfo* m = c.type().findMethod(name);
    if (!m)
    {
        return false;
    }
    m->call(c, arg);
    return true;
}

void World::sendMessage(SceneObject& obj, std::string_view name, const std::any& arg, Receiver receiver)
{
    if (obj._pendingDestroy)
    {
        return;
    }
    int received = 0;
    if (obj.activeInHierarchy())
    {
        std::vector<ComponentRef> comps;
        for (const auto& c : obj._components)
        {
            comps.push_back(ComponentRef(c.get()));
        }
        for (const ComponentRef& r : comps)
        {
            Component* c = r.get();
            if (c && !c->_pendingDestroy && callMethod(*c, name, arg))
            {
                ++received;
            }
        }
    }
    if (received == 0 && receiver == Receiver::Required)
    {
        Log::error("message " + std::string(name) + " has no receiver on " + objectPathOf(&obj));
    }
}

void World::broadcastMessage(SceneObject& obj, std::string_view name, const std::any& arg, Receiver receiver)
{
    std::vector<ObjectRef> targets;
    std::vector<SceneObject*> stack{&obj};
    while (!stack.empty())
    {
        SceneObject* o = stack.back();
        stack.pop_back();
        targets.push_back(o->ref());
        const auto& kids = o->_transform.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        {
            stack.push_back(&(*it)->object());
        }
    }
    for (const ObjectRef& r : targets)
    {
        if (SceneObject* o = r.get())
        {
            sendMessage(*o, name, arg, Receiver::Optional);
        }
    }
    (void)receiver;
}

// ---- systems ---------------------------------------------------------------------------------

void World::addSystem(std::type_index key, std::unique_ptr<System> s)
{
    _systems[key] = std::move(s);
    _systemsDirty = true;
}

std::vector<System*> World::sortedSystems() const
{
    if (_systemsDirty)
    {
        _systemOrder.clear();
        for (const auto& [key, s] : _systems)
        {
            _systemOrder.push_back(s.get());
        }
        std::stable_sort(_systemOrder.begin(), _systemOrder.end(),
                         [](const System* a, const System* b) { return a->order() < b->order(); });
        _systemsDirty = false;
    }
    return _systemOrder;
}

// ---- the frame loop --------------------------------------------------------------------------

void World::markSceneLoaded() { _time.sceneLoadTime = _time.time; }

void World::frame(float unscaledDeltaSeconds)
{
    const float dt = std::clamp(unscaledDeltaSeconds, 0.0f, _time.maximumDeltaTime);
    _time.unscaledDeltaTime = dt;
    _time.deltaTime = dt * _time.timeScale;
    _time.time += _time.deltaTime;
    _time.unscaledTime += dt;
    _time.frameCount++;

    for (System* s : sortedSystems())
    {
        s->beginFrame(*this);
    }
    runPendingStarts();

    _fixedAccumulator += _time.deltaTime;
    int steps = 0;
    while (_fixedAccumulator >= _time.fixedDeltaTime && steps < _time.maxFixedStepsPerFrame)
    {
        _time.inFixedStep = true;
        runPendingStarts();
        forEachLive(&Component::onFixedUpdate);
        for (System* s : sortedSystems())
        {
            s->fixedStep(*this, _time.fixedDeltaTime);
        }
        _time.inFixedStep = false;
        _fixedAccumulator -= _time.fixedDeltaTime;
        ++steps;
    }
    if (steps == _time.maxFixedStepsPerFrame)
    {
        _fixedAccumulator = std::min(_fixedAccumulator, static_cast<double>(_time.fixedDeltaTime));
    }

    runPendingStarts();
    forEachLive(&Component::onUpdate);
    for (System* s : sortedSystems())
    {
        s->afterUpdate(*this);
    }
    resumeRoutines(false);
    runInvokes();
    forEachLive(&Component::onLateUpdate);
    for (System* s : sortedSystems())
    {
        s->render(*this);
    }
    for (System* s : sortedSystems())
    {
        s->overlay(*this);
    }
    resumeRoutines(true);
    processDestroys();
    for (System* s : sortedSystems())
    {
        s->endFrame(*this);
    }
    compact();
    if (_endOfFrameAction)
    {
        auto action = std::move(_endOfFrameAction);
        _endOfFrameAction = nullptr;
        action();
    }
}
} // namespace bt
