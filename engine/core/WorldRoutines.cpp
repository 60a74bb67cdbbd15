// Routines, delayed calls and game time of World.
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

namespace bt
{
// ---- Routine ---------------------------------------------------------------------------------

void Routine::promise_type::unhandled_exception()
{
    // Exceptions never cross the frame loop: report and end the routine.
    try
    {
        // Rethrown only to learn its type: a standard exception is logged with its text, anything
        // else with a fixed line.
        std::rethrow_exception(std::current_exception());
    }
    catch (const std::exception& e)
    {
        Log::error(std::string("a routine failed: ") + e.what());
    }
    catch (...)
    {
        Log::error("a routine failed");
    }
}

// A routine owns its coroutine frame alone. The one held before is destroyed, and the source is
// emptied so that the frame is not destroyed twice.
Routine& Routine::operator=(Routine&& o) noexcept
{
    if (this != &o)
    {
        if (_h)
        {
            _h.destroy();
        }
        _h = o._h;
        o._h = {};
    }
    return *this;
}

Routine::~Routine()
{
    if (_h)
    {
        _h.destroy();
    }
}

// Gives up ownership: the destructor no longer frees the frame, so the caller has to.
Routine::Handle Routine::release()
{
    Handle h = _h;
    _h = {};
    return h;
}

Routine::ChildAwaiter Routine::operator co_await() &&
{
    ChildAwaiter a;
    if (!_h)
    {
        return a;
    }
    // Taken before the move below, which empties _h. The awaiter shares this flag with the child's
    // promise and can so tell when the child has finished.
    a.childDone = _h.promise().done;
    if (Component* owner = detail::RoutineList::currentOwner())
    {
        // The child becomes a routine of its own under the same component as the awaiting one, so
        // stopping all routines of that component ends both.
        owner->startRoutine(std::move(*this));
    }
    else
    {
        *a.childDone = true; // no owner to run it on: nothing to wait for
    }
    return a;
}

double detail::RoutineClock::now() { return World::current().time().time; }
uint64_t detail::RoutineClock::frame() { return World::current().time().frameCount; }

// ---- World: routines and delayed calls --------------------------------------------------------

RoutineId World::startRoutine(Component& owner, Routine routine, std::string name)
{
    return _routines.start(owner, std::move(routine), std::move(name));
}

RoutineId World::startNamedRoutine(Component& owner, const MethodInfo& method, const std::any& arg)
{
    return _routines.startNamed(owner, method, arg);
}

void World::stopRoutine(Component& owner, RoutineId id) { _routines.stop(owner, id); }

void World::stopRoutines(Component& owner, std::string_view name, bool all) { _routines.stopAll(owner, name, all); }

size_t World::routineCount() const { return _routines.count(); }

void World::invoke(Component& owner, std::string_view method, float delay, float repeat)
{
    // A negative delay counts as zero: at time 10, a delay of -3 is due at 10, not at 7.
    _invokes.add(owner, method, _time.time + std::max(0.0f, delay), repeat);
}

void World::cancelInvoke(Component& owner, std::string_view method) { _invokes.cancel(owner, method); }

bool World::isInvoking(const Component& owner, std::string_view method) const { return _invokes.has(owner, method); }

// ---- Time ------------------------------------------------------------------------------------

namespace Time
{
float deltaTime()
{
    // Code called from a fixed step gets the step length, so the same movement code works in
    // onFixedUpdate() and onUpdate().
    const TimeState& t = World::current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float unscaledDeltaTime() { return World::current().time().unscaledDeltaTime; }
float timeScale() { return World::current().time().timeScale; }
// Zero stops game time, and with it delayed calls and delayed destruction that are not yet due;
// negative values would run the clock backwards and are cut to zero.
void setTimeScale(float scale) { World::current().time().timeScale = std::max(0.0f, scale); }
float fixedDeltaTime() { return World::current().time().fixedDeltaTime; }
// The lower bound keeps the step above zero, because runFixedSteps() divides by it and subtracts
// it to make progress.
void setFixedDeltaTime(float step) { World::current().time().fixedDeltaTime = std::max(1e-4f, step); }
float time() { return static_cast<float>(World::current().time().time); }
float unscaledTime() { return static_cast<float>(World::current().time().unscaledTime); }
float timeSinceLevelLoad()
{
    const TimeState& t = World::current().time();
    // Subtracted before narrowing to float, so the small difference keeps its precision even when
    // the clock itself has grown large.
    return static_cast<float>(t.time - t.sceneLoadTime);
}
uint64_t frameCount() { return World::current().time().frameCount; }
} // namespace Time
} // namespace bt
