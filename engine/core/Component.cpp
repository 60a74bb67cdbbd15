/*
 * Keeps a component's enabled flag and forwards routines and delayed calls to its World, passing
 * the component along with each request. A routine started by name is first looked up in the
 * component's type description.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace bt
{
const TypeInfo& Component::staticType()
{
    static const TypeInfo& info = TypeRegistry::define<Component>("Component", nullptr);
    return info;
}

Component::~Component() = default;

void Component::setEnabled(bool enabled)
{
    if (_enabled == enabled)
    {
        return;
    }
    _enabled = enabled;
    // Before onCreate, while waiting to be destroyed or on an inactive object, only the flag
    // changes. It is stored before World is called, so code reached from that call reads the new
    // value.
    if (!_created || _pendingDestroy || !_object->activeInHierarchy())
    {
        return;
    }
    if (enabled)
    {
        world().enableComponent(*this);
    }
    else
    {
        world().disableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const { return _live && !_pendingDestroy; }

RoutineId Component::startRoutine(Routine routine) { return world().startRoutine(*this, std::move(routine)); }

RoutineId Component::startRoutine(std::string_view name, std::any argument)
{
    const MethodInfo* m = type().findMethod(name);
    if (!m)
    {
        Log::error("no routine named " + std::string(name) + " on " + type().name());
        return {};
    }
    return world().startNamedRoutine(*this, *m, argument);
}

void Component::stopRoutine(RoutineId id) { world().stopRoutine(*this, id); }
void Component::stopRoutine(std::string_view name) { world().stopRoutines(*this, name, false); }
void Component::stopAllRoutines() { world().stopRoutines(*this, {}, true); }

void Component::invoke(std::string_view method, float delaySeconds) { world().invoke(*this, method, delaySeconds, 0.0f); }

void Component::invokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds)
{
    // A repeat of zero or less goes on as 0.0f, the value invoke() passes, so
    // invokeRepeating(name, 2, -1) does the same as invoke(name, 2).
    world().invoke(*this, method, delaySeconds, repeatSeconds > 0.0f ? repeatSeconds : 0.0f);
}

void Component::cancelInvoke(std::string_view method) { world().cancelInvoke(*this, method); }
bool Component::isInvoking(std::string_view method) const { return world().isInvoking(*this, method); }
} // namespace bt
