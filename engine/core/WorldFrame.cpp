#include "engine/core/World.h"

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

void World::markSceneLoaded() { _time.sceneLoadTime = _time.time; }

void World::frame(float unscaledDeltaSeconds)
{
    _retiredOrders.clear();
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
    runFixedSteps();
    runPendingStarts();
    forEachLive(HOOK_UPDATE, &Component::onUpdate);
    for (System* s : sortedSystems())
    {
        s->afterUpdate(*this);
    }
    _routines.resume(_time, false);
    _invokes.run(_time.time);
    forEachLive(HOOK_LATE_UPDATE, &Component::onLateUpdate);
    for (System* s : sortedSystems())
    {
        s->render(*this);
    }
    for (System* s : sortedSystems())
    {
        s->overlay(*this);
    }
    _routines.resume(_time, true);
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

void World::runFixedSteps()
{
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
    if (steps == _time.maxFixedStepsPerFrame)
    {
        _fixedAccumulator = std::min(_fixedAccumulator, static_cast<double>(_time.fixedDeltaTime));
    }
    // What is drawn this frame lies this far from the step before the last toward the last one.
    Transform::setDrawBlend(static_cast<float>(_fixedAccumulator / _time.fixedDeltaTime));
}
} // namespace bt
