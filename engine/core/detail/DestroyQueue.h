// What waits to be destroyed: objects and components at the end of the frame, and those whose
// destruction was asked for after a delay.
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace bt::detail
{
class DestroyQueue
{
public:
    void atEndOfFrame(SceneObject& obj) { _objects.push_back(obj.ref()); }
    void atEndOfFrame(Component& c) { _components.push_back(ComponentRef(&c)); }
    void later(SceneObject& obj, double due) { _delayed.push_back({obj.ref(), {}, due}); }
    void later(Component& c, double due) { _delayed.push_back({{}, ComponentRef(&c), due}); }

    // Hands each delayed destruction that is due at `now` (and whose target is alive) to the
    // callbacks, in the order they were asked for, and forgets it.
    template <class OnObject, class OnComponent>
    void releaseDue(double now, OnObject&& onObject, OnComponent&& onComponent);
    // Hands what waits for the end of the frame to the callbacks, components first, then objects;
    // what they queue in turn is handed over in further rounds, a bounded number of them.
    template <class OnObject, class OnComponent>
    void drain(OnObject&& onObject, OnComponent&& onComponent);

private:
    struct Delayed
    {
        ObjectRef object;
        ComponentRef component;
        double due = 0.0;
    };

    std::vector<ObjectRef> _objects;
    std::vector<ComponentRef> _components;
    std::vector<Delayed> _delayed;
    // The round being handed over, swapped with the queues so neither allocates again.
    std::vector<ObjectRef> _objectRound;
    std::vector<ComponentRef> _componentRound;
};

template <class OnObject, class OnComponent>
void DestroyQueue::releaseDue(double now, OnObject&& onObject, OnComponent&& onComponent)
{
    for (size_t i = 0; i < _delayed.size();)
    {
        const Delayed d = _delayed[i];
        if (now + 1e-9 < d.due)
        {
            ++i;
            continue;
        }
        _delayed.erase(_delayed.begin() + static_cast<std::ptrdiff_t>(i));
        if (SceneObject* o = d.object.get())
        {
            onObject(*o);
        }
        else if (Component* c = d.component.get())
        {
            onComponent(*c);
        }
    }
}

template <class OnObject, class OnComponent>
void DestroyQueue::drain(OnObject&& onObject, OnComponent&& onComponent)
{
    // Teardown hooks may destroy more; a bounded number of rounds catches those too.
    for (int round = 0; round < 8 && (!_objects.empty() || !_components.empty()); ++round)
    {
        _componentRound.swap(_components);
        for (const ComponentRef& r : _componentRound)
        {
            if (Component* c = r.get())
            {
                onComponent(*c);
            }
        }
        _componentRound.clear();
        _objectRound.swap(_objects);
        for (const ObjectRef& r : _objectRound)
        {
            if (SceneObject* o = r.get())
            {
                onObject(*o);
            }
        }
        _objectRound.clear();
    }
}
} // namespace bt::detail
