/*
 * Delivers messages to components by method name, keeps the systems sorted by order(), and drives
 * one frame. Both sending calls end in callMethod and first collect references, because a called
 * method may change the objects being walked. frame() settles the time values that later stages
 * read, then runs fixed steps, updates, routines, delayed calls, late updates and drawing in that
 * order. Destroying and compacting come near the end, and a deferred action runs last.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/detail/WorldEntries.h"

#include <algorithm>

// Named messages, the systems and the frame loop.
namespace bt
{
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
    // An inactive object counts as having no receiver, so a Required message to it logs this
    // error, while an object marked for destruction returned silently above.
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
        // Pushed in reverse so that the first child is popped first: a root with children A and B,
        // where A has child A1, is visited as root, A, A1, B.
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
    // A second system under the same key replaces and destroys the first, so the cached order must
    // be rebuilt before its old pointer is used.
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

    // Whole fixed steps are paid out of the saved-up scaled time. With a step of 0.02, an empty
    // accumulator and a delta of 0.05, two steps run and 0.01 stays, giving a draw blend of 0.5.
    _fixedAccumulator += _time.deltaTime;
    int steps = 0;
    while (_fixedAccumulator >= _time.fixedDeltaTime && steps < _time.maxFixedStepsPerFrame)
    {
        _time.inFixedStep = true;
        Transform::beginFixedStep();
        runPendingStarts();
        forEachLive(HOOK_FIXED_UPDATE, &Component::onFixedUpdate);
        for (System* s : sortedSystems())
        {
            s->fixedStep(*this, _time.fixedDeltaTime);
        }
        _time.inFixedStep = false;
        _fixedAccumulator -= _time.fixedDeltaTime;
        ++steps;
    }
    // At the step cap the backlog is cut to one step at most, so a slow frame does not pass ever
    // more work on to the next.
    if (steps == _time.maxFixedStepsPerFrame)
    {
        _fixedAccumulator = std::min(_fixedAccumulator, static_cast<double>(_time.fixedDeltaTime));
    }
    // What is drawn this frame lies this far from the step before the last toward the last one.
    Transform::setDrawBlend(static_cast<float>(_fixedAccumulator / _time.fixedDeltaTime));

    runPendingStarts();
    forEachLive(HOOK_UPDATE, &Component::onUpdate);
    for (System* s : sortedSystems())
    {
        s->afterUpdate(*this);
    }
    resumeRoutines(false);
    runInvokes();
    forEachLive(HOOK_LATE_UPDATE, &Component::onLateUpdate);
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
        // Moved out and cleared before the call, so the action can set a new one for the next
        // frame without it being wiped here.
        auto action = std::move(_endOfFrameAction);
        _endOfFrameAction = nullptr;
        action();
    }
}
} // namespace bt
