/*
 * Keeps the chain of live worlds and the object tree of each one. Each object is owned by
 * _objects, while the tree is made of plain pointers: a transform knows its parent and children,
 * and a parentless object is listed in _roots instead. Creating and reparenting must keep those
 * links and the active flags in step. Writes to watched transforms queue up in _moved and
 * _reparented until takeMovedObjects hands them over and empties both queues.
 */
#include "engine/core/World.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <algorithm>

// The world's own lifetime, its objects and the tree they form.
namespace bt
{
namespace
{
// Newest world of a chain linked through _previous; null when none is alive.
World* g_current = nullptr;
} // namespace

World::World()
{
    _previous = g_current;
    g_current = this;
}

World::~World()
{
    // Removal may leave or add top-level objects, so it is repeated, but at most four times to
    // guarantee an end. This world is still linked in the chain meanwhile. Each pass walks a copy
    // because _roots can change under it.
    for (int pass = 0; pass < 4 && !_roots.empty(); ++pass)
    {
        const std::vector<SceneObject*> roots = _roots;
        for (SceneObject* r : roots)
        {
            removeObject(*r);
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
        // Constructing the fallback makes it g_current, so later calls return it through the
        // normal path and newer worlds chain onto it.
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
    // Taken before the push, so the old size is the slot the object lands in.
    obj._storageIndex = _objects.size();
    obj.handleIndex = detail::HandleTable::acquire(static_cast<detail::Identified*>(&obj));
    _objects.push_back(std::move(owned));
    _objectCount = _objects.size();
    obj._awake = awake;
    if (parent)
    {
        obj._transform._parent = &parent->_transform;
        parent->_transform._children.push_back(&obj._transform);
        // An awake child of an inactive parent starts inactive in the hierarchy, and a dormant one
        // does so under any parent.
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
    // A cycle would make every walk up the _parent links endless.
    if (newParent && newParent->isChildOf(t))
    {
        Log::error("cannot put " + objectPathOf(&t.object()) + " under its own descendant");
        return;
    }
    SceneObject& obj = t.object();
    // The world pose depends on the parent chain, so it is read before any link changes.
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
            // The new ancestors take over the whole count of watches in the moved branch, not just
            // one.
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
        // World scale 2 under a parent of scale 4 gives local 0.5. If any parent axis is zero, the
        // division is skipped for all three and the world scale is used as is.
        t.setLocalScale(glm::all(glm::notEqual(parentScale, Vec3(0.0f))) ? worldScale / parentScale : worldScale);
    }
    if (!obj._awake)
    {
        // Hooks of a dormant object wait for awaken(), so a move must not trigger them.
        return;
    }
    // Hooks run only when the effective state flips; moving between two active parents triggers
    // neither branch.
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

// Queued as a reference rather than a pointer, so an object destroyed before the take resolves to
// null and is skipped.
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
            // Compacts in place: kept never passes the read position. With a car, its limb and a
            // crate queued, the list becomes car, crate and kept is 2.
            moved[kept++] = o;
        }
    }
    // Flags are cleared only after filtering, because covered() reads them on the parents. The
    // walk uses _moved since the compacted list has lost the covered objects, whose flags must be
    // reset too.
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
    // Pushed in reverse so the first root is popped first: roots A and B, with C under A, are
    // visited A, C, B.
    std::vector<SceneObject*> stack(_roots.rbegin(), _roots.rend());
    while (!stack.empty())
    {
        SceneObject* o = stack.back();
        stack.pop_back();
        visit(*o);
        // Children are read after the visit, so ones it adds are walked too. The stack holds plain
        // pointers, so visit must not free its object or any still waiting.
        const auto& kids = o->_transform.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        {
            stack.push_back(&(*it)->object());
        }
    }
}

} // namespace bt
