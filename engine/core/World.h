// The running game: every scene object, the frame loop's phases, time, routines, delayed calls,
// messages and destruction. One World is current at a time; game code reaches it through the
// free functions below and through Time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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

    // Systems that every world should run from its first frame (a kit reading input, say) register
    // a setup here from a static initialiser; each new world runs every setup in its constructor.
    static void addSetup(void (*setup)(World&));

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
    template <class T>
    T* findObjectOfType() const;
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
    friend class SceneObject;
    friend class Component;
    friend class Transform;
    struct RoutineEntry;
    struct InvokeEntry;
    struct DelayedDestroy;

    SceneObject& makeObject(std::string name, SceneObject* parent, bool awake);
    void registerComponent(Component& c);
    void wakeComponent(Component& c);
    void activateTree(SceneObject& obj);
    void reparent(Transform& t, Transform* newParent, bool worldPositionStays);
    void collectWaking(SceneObject& obj, std::vector<ObjectRef>& out);
    void wakeObjects(const std::vector<ObjectRef>& objects);
    void deactivateTree(SceneObject& obj);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void markPendingDestroy(SceneObject& obj);
    void removeObject(SceneObject& obj);
    void removeComponent(Component& c);
    void queueMoved(SceneObject& obj);
    void forEachLive(FrameHook hook, void (Component::*call)());
    void dropFromHookLists(Component& c);
    void compactHookLists();
    void resumeRoutines(bool endOfFramePhase);
    void runInvokes();
    void processDestroys();
    void compact();
    std::vector<System*> sortedSystems() const;

    TimeState _time;
    std::vector<SceneObject*> _roots;
    std::vector<std::unique_ptr<SceneObject>> _objects; // owns every object; each knows its slot
    size_t _objectCount = 0;
    std::vector<Component*> _components;
    size_t _nullComponents = 0;
    // Per frame hook, the components whose kinds define it, in creation order (null once removed):
    // a phase visits only those, not every component of the world.
    struct HookEntry
    {
        uint64_t serial;
        Component* component;
    };
    struct HookList
    {
        FrameHook hook;
        std::vector<HookEntry> entries;
        size_t removed = 0;
    };
    HookList _hookLists[4] = {{HOOK_FIXED_UPDATE, {}, 0}, {HOOK_UPDATE, {}, 0}, {HOOK_LATE_UPDATE, {}, 0},
                              {HOOK_OVERLAY, {}, 0}};
    uint64_t _nextSerial = 1;
    std::vector<ComponentRef> _pendingStart;
    std::vector<ObjectRef> _moved;
    std::vector<ObjectRef> _reparented;
    std::vector<ObjectRef> _destroyQueue;
    std::vector<ComponentRef> _componentDestroyQueue;
    std::vector<std::unique_ptr<RoutineEntry>> _routines;
    std::vector<InvokeEntry> _invokes;
    std::vector<DelayedDestroy> _delayedDestroys;
    std::unordered_map<std::type_index, std::unique_ptr<System>> _systems;
    mutable std::vector<System*> _systemOrder;
    mutable bool _systemsDirty = true;
    std::function<void()> _endOfFrameAction;
    uint64_t _nextRoutineId = 1;
    RoutineId _lastStarted;
    double _fixedAccumulator = 0.0;
    World* _previous = nullptr;
    bool _inFrameLoop = false;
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
T* World::findObjectOfType() const
{
    for (Component* c : _components)
    {
        if (c && c->object().activeInHierarchy() && !c->pendingDestroy())
        {
            if (T* t = dynamic_cast<T*>(c))
            {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::findObjectsOfType() const
{
    std::vector<T*> out;
    for (Component* c : _components)
    {
        if (c && c->object().activeInHierarchy() && !c->pendingDestroy())
        {
            if (T* t = dynamic_cast<T*>(c))
            {
                out.push_back(t);
            }
        }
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
