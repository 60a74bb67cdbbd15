// The running game: every scene object, the frame loop's phases, time, routines, delayed calls,
// messages and destruction. One World is current at a time; game code reaches it through the
// free functions below and through Time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/detail/ComponentKinds.h"
#include "engine/core/detail/DelayedCalls.h"
#include "engine/core/detail/DestroyQueue.h"
#include "engine/core/detail/HookLists.h"
#include "engine/core/detail/KindRange.h"
#include "engine/core/detail/MessageDispatch.h"
#include "engine/core/detail/RoutineList.h"
#include "engine/core/detail/WalkScratch.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace bt
{
class World;

// An engine service that joins the frame loop (physics, drawing, input, sound).
class System
{
public:
    virtual ~System() = default;
    // Lower runs first within a phase.
    virtual int order() const { return 0; }
    virtual void beginFrame(World&) {}  // input poll
    virtual void fixedStep(World&, float) {}
    virtual void afterUpdate(World&) {} // after onUpdate, before routines
    virtual void render(World&) {}
    virtual void overlay(World&) {}
    virtual void endFrame(World&) {}
    // A component is about to be removed (after onDestroy); drop anything that refers to it.
    virtual void componentRemoved(Component&) {}
};

struct TimeState
{
    float deltaTime = 0.0f;         // scaled duration of this frame
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f; // a stalled frame counts at most this long
    int maxFixedStepsPerFrame = 8;
    double time = 0.0;              // scaled, since start
    double unscaledTime = 0.0;
    double sceneLoadTime = 0.0;     // scaled time when the current scene loaded
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

enum class Receiver
{
    Optional,
    Required
};

class World
{
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code talks to: the most recently created one still alive.
    static World& current();
    static bool exists();

    // ---- objects
    // A new, empty, active object at the top level (or under a parent).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // For loaders: an object whose hooks wait until awaken() is called on its top-most new object.
    SceneObject& createDormantObject(std::string name, SceneObject* parent = nullptr);
    // Runs creation and enable steps of freshly built trees, object by object in tree order, after
    // marking all of them awake and active (so a creation step finds objects later in the file).
    void awaken(SceneObject& root);
    void awaken(const std::vector<SceneObject*>& roots);

    const std::vector<SceneObject*>& roots() const { return _roots; }
    size_t objectCount() const { return _objectCount; }
    // Active objects only. A path with '/' walks from a top-level object ("/UI/Menu" or "UI/Menu").
    SceneObject* find(std::string_view nameOrPath) const;
    // An object by its full path ("/A/B" or "A/B"), inactive objects included; for references
    // in content and for tools.
    SceneObject* findPath(std::string_view path) const;
    std::vector<SceneObject*> findObjectsWithTag(std::string_view tag) const;
    SceneObject* findWithTag(std::string_view tag) const;
    // The live components of kind T, or of a kind derived from T, on objects active in the
    // hierarchy and not waiting to be destroyed, in creation order:
    //     for (Car* car : world.each<Car>()) { ... }
    // The walk allocates nothing and visits only components of those kinds. Components created
    // during it are not visited; one destroyed or switched off before the walk reaches it is
    // passed. T may also be a class that is not a component (an interface some components have).
    template <class T>
    detail::KindRange<T> each() const;
    // The same walk with the components of switched-off objects too (a panel hidden until driving,
    // a pooled car), still without those waiting to be destroyed.
    template <class T>
    detail::KindRange<T> eachInactiveToo() const;
    // The first of each<T>(), or null.
    template <class T>
    T* findObjectOfType() const;
    // each<T>() as a list, taken at the call.
    template <class T>
    std::vector<T*> findObjectsOfType() const;
    // Every component in creation order (entries may be null after removal); for systems.
    const std::vector<Component*>& allComponents() const { return _components; }
    // Visits every object depth first in tree order, inactive ones included.
    void forEachObject(const std::function<void(SceneObject&)>& visit) const;
    // The live objects whose transforms were written since the last take while they, or objects
    // below them, are watched (Transform::watchMoves), each once, and those of them that changed
    // parent; for the one system that watches (physics). Valid until objects are next destroyed.
    void takeMovedObjects(std::vector<SceneObject*>& moved, std::vector<SceneObject*>& reparented);
    bool anyMoved() const { return !_moved.empty() || !_reparented.empty(); }

    // ---- destruction
    void destroy(SceneObject& obj, float delaySeconds = 0.0f);
    void destroy(Component& c, float delaySeconds = 0.0f);
    void destroyNow(SceneObject& obj);
    void destroyNow(Component& c);
    // Destroys every top-level object except those that survive scene loads.
    void clearScene();

    // ---- messages
    // Calls the named method on every component of the object, in component order.
    void sendMessage(SceneObject& obj, std::string_view name, const std::any& arg = {},
                     Receiver receiver = Receiver::Required);
    // On the object and all its descendants.
    void broadcastMessage(SceneObject& obj, std::string_view name, const std::any& arg = {},
                          Receiver receiver = Receiver::Required);
    // Calls a named method on one component; false when it has none of that name.
    bool callMethod(Component& c, std::string_view name, const std::any& arg = {});

    // ---- the frame loop
    // Runs one whole frame of the given real duration (already measured by the caller).
    void frame(float unscaledDeltaSeconds);
    TimeState& time() { return _time; }
    const TimeState& time() const { return _time; }
    void markSceneLoaded();
    // Called at the end of the frame (after destruction) once; the scene manager uses it.
    void setEndOfFrameAction(std::function<void()> action) { _endOfFrameAction = std::move(action); }
    // Runs pending start steps now (the frame loop calls this; loaders call it after a load).
    void runPendingStarts();
    // Calls onOverlay of every live component (the drawing system calls this in its overlay pass).
    void dispatchOverlay();

    // ---- systems
    template <class T>
    T& system();
    template <class T>
    T* findSystem() const;
    void addSystem(std::type_index key, std::unique_ptr<System> s);

    // ---- routines and delayed calls (used through Component)
    RoutineId startRoutine(Component& owner, Routine routine, std::string name = {});
    RoutineId startNamedRoutine(Component& owner, const MethodInfo& method, const std::any& arg);
    void stopRoutine(Component& owner, RoutineId id);
    void stopRoutines(Component& owner, std::string_view name = {}, bool all = true);
    void invoke(Component& owner, std::string_view method, float delay, float repeat);
    void cancelInvoke(Component& owner, std::string_view method);
    bool isInvoking(const Component& owner, std::string_view method) const;
    size_t routineCount() const;

private:
    // The components of T's kinds, found once per kind and kept up to date as components come.
    template <class T>
    const detail::ComponentList& kindList() const;
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    SceneObject& makeObject(std::string name, SceneObject* parent, bool awake);
    void registerComponent(Component& c);
    void wakeComponent(Component& c);
    void activateTree(SceneObject& obj);
    void reparent(Transform& t, Transform* newParent, bool worldPositionStays);
    void awakenRoots(SceneObject* const* roots, size_t count);
    void collectWaking(SceneObject& obj, std::vector<ObjectRef>& out);
    void wakeObjects(const std::vector<ObjectRef>& objects);
    void deactivateTree(SceneObject& obj);
    void sleepComponents(SceneObject& obj);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void markPendingDestroy(SceneObject& obj);
    void removeObject(SceneObject& obj);
    void removeComponent(Component& c);
    void queueMoved(SceneObject& obj);
    void forEachLive(FrameHook hook, void (Component::*call)());
    void runFixedSteps();
    void processDestroys();
    void compact();
    // The systems by order(), rebuilt only when one is added.
    const std::vector<System*>& sortedSystems() const;

    TimeState _time;
    std::vector<SceneObject*> _roots;
    std::vector<std::unique_ptr<SceneObject>> _objects; // owns every object; each knows its slot
    size_t _objectCount = 0;
    std::vector<Component*> _components;
    size_t _nullComponents = 0;
    uint64_t _nextSerial = 1; // creation order of components, for the lists below
    detail::HookLists _hooks;
    mutable detail::ComponentKinds _kinds;
    mutable int _kindWalks = 0; // each<T>() walks under way; no list is compacted during one
    std::vector<ComponentRef> _pendingStart;
    std::vector<ObjectRef> _moved;
    std::vector<ObjectRef> _reparented;
    detail::DestroyQueue _destroys;
    detail::RoutineList _routines;
    detail::DelayedCalls _invokes;
    detail::WalkScratch _scratch;
    detail::MessageDispatch _messages{_scratch};
    std::unordered_map<std::type_index, std::unique_ptr<System>> _systems;
    std::vector<std::type_index> _systemKeys; // in the order the systems joined
    mutable std::vector<System*> _systemOrder;
    // Orders replaced while a walk over them may still be under way; dropped when a frame starts.
    mutable std::vector<std::vector<System*>> _retiredOrders;
    mutable bool _systemsDirty = true;
    std::function<void()> _endOfFrameAction;
    double _fixedAccumulator = 0.0;
    World* _previous = nullptr;
};

template <class T>
T& World::system()
{
    if (T* s = findSystem<T>())
    {
        return *s;
    }
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    addSystem(std::type_index(typeid(T)), std::move(owned));
    return ref;
}

template <class T>
T* World::findSystem() const
{
    auto it = _systems.find(std::type_index(typeid(T)));
    return it == _systems.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class T>
const detail::ComponentList& World::kindList() const
{
    return _kinds.matching(detail::ComponentKinds::queryId<T>(), [](Component& c) {
        // Every component is a Component (a cast the compiler knows cannot fail, and says so).
        if constexpr (std::is_base_of_v<T, Component>)
        {
            (void)c;
            return true;
        }
        else
        {
            return dynamic_cast<T*>(&c) != nullptr;
        }
    });
}

template <class T>
detail::KindRange<T> World::each() const
{
    return detail::KindRange<T>(kindList<T>(), _kindWalks);
}

template <class T>
detail::KindRange<T> World::eachInactiveToo() const
{
    return detail::KindRange<T>(kindList<T>(), _kindWalks, true);
}

template <class T>
T* World::findObjectOfType() const
{
    const detail::KindRange<T> all = each<T>();
    return all.empty() ? nullptr : *all.begin();
}

template <class T>
std::vector<T*> World::findObjectsOfType() const
{
    std::vector<T*> out;
    for (T* t : each<T>())
    {
        out.push_back(t);
    }
    return out;
}

// ---- Free functions for game code, on the current world ---------------------------------------

inline void destroy(SceneObject& obj, float delay = 0.0f) { World::current().destroy(obj, delay); }
inline void destroy(Component& c, float delay = 0.0f) { World::current().destroy(c, delay); }
inline void destroyNow(SceneObject& obj) { World::current().destroyNow(obj); }
inline void sendMessage(SceneObject& obj, std::string_view name, const std::any& arg = {},
                        Receiver receiver = Receiver::Required)
{
    obj.world().sendMessage(obj, name, arg, receiver);
}

// Game time, read from the current world.
namespace Time
{
float deltaTime(); // the fixed step inside fixed steps
float unscaledDeltaTime();
float timeScale();
void setTimeScale(float scale);
float fixedDeltaTime();
void setFixedDeltaTime(float step);
float time();
float unscaledTime();
float timeSinceLevelLoad();
uint64_t frameCount();
} // namespace Time
} // namespace bt
