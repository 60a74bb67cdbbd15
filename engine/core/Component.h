// Base of every component: the hooks the frame loop calls, its routines and delayed calls.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"

#include <any>
#include <string>
#include <string_view>

namespace bt
{
class Collider;
struct Collision;

class Component : public detail::Identified
{
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    static const TypeInfo& staticType();
    virtual const TypeInfo& type() const { return staticType(); }

    SceneObject& object() const { return *_object; }
    Transform& transform() const { return _object->transform(); }
    World& world() const { return _object->world(); }
    const std::string& name() const { return _object->name(); }
    bool compareTag(std::string_view tag) const { return _object->compareTag(tag); }

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not waiting to be destroyed.
    bool isActiveAndEnabled() const;
    bool pendingDestroy() const { return _pendingDestroy; }

    template <class T>
    T* getComponent() const { return _object->getComponent<T>(); }
    template <class T>
    T* getComponentInParent(bool includeInactive = false) const { return _object->getComponentInParent<T>(includeInactive); }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const { return _object->getComponentInChildren<T>(includeInactive); }

    // Routines: started at once, up to their first wait.
    RoutineId startRoutine(Routine routine);
    // By name, with an optional argument: the method must be described in the type.
    RoutineId startRoutine(std::string_view name, std::any argument = {});
    void stopRoutine(RoutineId id);
    void stopRoutine(std::string_view name);
    void stopAllRoutines();

    // Delayed calls by name on scaled game time.
    void invoke(std::string_view method, float delaySeconds);
    void invokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
    void cancelInvoke(std::string_view method = {});
    bool isInvoking(std::string_view method = {}) const;

    // Hooks, in the order the frame loop calls them.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onFixedUpdate() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onOverlay() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}

private:
    friend class World;
    friend class SceneObject;

    SceneObject* _object = nullptr;
    size_t _slot = 0; // index in the world's component list
    uint64_t _serial = 0; // creation order, for the world's per-hook and per-kind lists
    uint32_t _kind = 0;   // the world's index of this component's class
    bool _enabled = true;
    bool _created = false;      // onCreate has run
    bool _live = false;         // onEnable has run and onDisable has not
    bool _started = false;      // onStart has run
    bool _startQueued = false;
    bool _pendingDestroy = false;
};

using ComponentRef = Ref<Component>;

// ---- SceneObject lookups ----------------------------------------------------------------------

template <class T>
T* SceneObject::getComponent() const
{
    for (const auto& c : _components)
    {
        if (!c->pendingDestroy())
        {
            if (T* t = dynamic_cast<T*>(c.get()))
            {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T>
void SceneObject::getComponents(std::vector<T*>& out) const
{
    for (const auto& c : _components)
    {
        if (!c->pendingDestroy())
        {
            if (T* t = dynamic_cast<T*>(c.get()))
            {
                out.push_back(t);
            }
        }
    }
}

template <class T>
T* SceneObject::getComponentInParent(bool includeInactive) const
{
    for (const Transform* t = &_transform; t; t = t->parent())
    {
        const SceneObject& o = t->object();
        if (includeInactive || o.activeInHierarchy())
        {
            if (T* found = o.getComponent<T>())
            {
                return found;
            }
        }
    }
    return nullptr;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !activeInHierarchy())
    {
        return nullptr;
    }
    if (T* found = getComponent<T>())
    {
        return found;
    }
    for (const Transform* child : _transform.children())
    {
        if (T* found = child->object().getComponentInChildren<T>(includeInactive))
        {
            return found;
        }
    }
    return nullptr;
}

template <class T>
void SceneObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const
{
    if (!includeInactive && !activeInHierarchy())
    {
        return;
    }
    getComponents(out);
    for (const Transform* child : _transform.children())
    {
        child->object().getComponentsInChildren(out, includeInactive);
    }
}

namespace detail
{
template <class R>
void finishCall(Component& c, R&& result)
{
    if constexpr (std::is_same_v<std::remove_cvref_t<R>, Routine>)
    {
        c.startRoutine(std::move(result));
    }
}
} // namespace detail
} // namespace bt
