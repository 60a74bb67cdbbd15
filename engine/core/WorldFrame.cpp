#include "engine/core/World.h"

#include "engine/core/Profiler.h"

#include <algorithm>

// Named messages, the systems and the frame loop.
namespace bt
{
// ---- messages --------------------------------------------------------------------------------

bool World::callMethod(Component& c, std::string_view name, const std::any& arg)
{
    return detail::MessageDispatch::call(c, name, arg);
}

void World::sendMessage(SceneObject& obj, std::string_view name, const std::any& arg, Receiver receiver)
{
    _messages.send(obj, name, arg, receiver);
}

void World::broadcastMessage(SceneObject& obj, std::string_view name, const std::any& arg, Receiver receiver)
{
    _messages.broadcast(obj, name, arg, receiver);
}

// ---- systems ---------------------------------------------------------------------------------

void World::addSystem(std::type_index key, std::unique_ptr<System> s)
{
    if (!_systems.contains(key))
    {
        _systemKeys.push_back(key);
    }
    _systems[key] = std::move(s);
    _systemsDirty = true;
}

const std::vector<System*>& World::sortedSystems() const
{
    if (_systemsDirty)
    {
        // A walk over the old order may be under way (a system added from inside a phase): that
        // vector lives on until the next frame starts.
        if (!_systemOrder.empty())
        {
            _retiredOrders.push_back(std::move(_systemOrder));
        }
        _systemOrder = std::vector<System*>();
        // Systems of the same order run in the order they joined, whatever the map's buckets say.
        for (const std::type_index& key : _systemKeys)
        {
            _systemOrder.push_back(_systems.at(key).get());
        }
        std::stable_sort(_systemOrder.begin(), _systemOrder.end(),
                         [](const System* a, const System* b) { return a->order() < b->order(); });
        _systemsDirty = false;
    }
    return _systemOrder;
}

// ---- the frame loop --------------------------------------------------------------------------

namespace
{
// One phase of every system, in order; the list stays valid through the walk (see sortedSystems).
template <class Phase> void eachSystem(const std::vector<System*>& systems, World& world, Phase phase)
{
    for (System* s : systems)
    {
        (s->*phase)(world);
    }
}
} // namespace

void World::markSceneLoaded() { _time.sceneLoadTime = _time.time; }

void World::frame(float unscaledDeltaSeconds)
{
    Profiler::frameMark();
    _retiredOrders.clear();
    const float dt = std::clamp(unscaledDeltaSeconds, 0.0f, _time.maximumDeltaTime);
    _time.unscaledDeltaTime = dt;
    _time.deltaTime = dt * _time.timeScale;
    _time.time += _time.deltaTime;
    _time.unscaledTime += dt;
    _time.frameCount++;

    {
        BT_PROFILE_SCOPE("input");
        eachSystem(sortedSystems(), *this, &System::beginFrame);
    }
    runPendingStarts();
    {
        BT_PROFILE_SCOPE("fixed steps");
        runFixedSteps();
    }
    runPendingStarts();
    {
        BT_PROFILE_SCOPE("update");
        forEachLive(HOOK_UPDATE, &Component::onUpdate);
    }
    {
        BT_PROFILE_SCOPE("after update");
        eachSystem(sortedSystems(), *this, &System::afterUpdate);
    }
    {
        BT_PROFILE_SCOPE("routines and delayed calls");
        _routines.resume(_time, false);
        _invokes.run(_time.time);
    }
    {
        BT_PROFILE_SCOPE("late update");
        forEachLive(HOOK_LATE_UPDATE, &Component::onLateUpdate);
    }
    {
        BT_PROFILE_SCOPE("render");
        eachSystem(sortedSystems(), *this, &System::render);
    }
    {
        BT_PROFILE_SCOPE("overlay");
        eachSystem(sortedSystems(), *this, &System::overlay);
    }
    {
        BT_PROFILE_SCOPE("end of frame");
        _routines.resume(_time, true);
        processDestroys();
        for (System* s : sortedSystems())
        {
            s->endFrame(*this);
        }
        compact();
    }
    if (_endOfFrameAction)
    {
        auto action = std::move(_endOfFrameAction);
        _endOfFrameAction = nullptr;
        action();
    }
}

void World::runFixedSteps()
{
    _fixedAccumulator += _time.deltaTime;
    int steps = 0;
    while (_fixedAccumulator >= _time.fixedDeltaTime && steps < _time.maxFixedStepsPerFrame)
    {
        _time.inFixedStep = true;
        Transform::beginFixedStep();
        runPendingStarts();
        {
            BT_PROFILE_SCOPE("fixed update");
            forEachLive(HOOK_FIXED_UPDATE, &Component::onFixedUpdate);
        }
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
    // What is drawn this frame lies this far from the step before the last toward the last one.
    Transform::setDrawBlend(static_cast<float>(_fixedAccumulator / _time.fixedDeltaTime));
}
} // namespace bt
