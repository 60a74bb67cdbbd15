// Routines, delayed calls and game time of World.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/detail/WorldEntries.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace bt
{
namespace
{
// The owner of the routine being resumed, so that a routine awaiting another starts it there.
Component* g_routineOwner = nullptr;

// Scopes nest: a routine that starts another lets it run under its own owner, and the destructor
// then puts the first owner back.
struct OwnerScope
{
    Component* saved;
    explicit OwnerScope(Component* c) : saved(g_routineOwner) { g_routineOwner = c; }
    ~OwnerScope() { g_routineOwner = saved; }
};
} // namespace

// ---- Routine ---------------------------------------------------------------------------------

void Routine::promise_type::unhandled_exception()
{
    // Exceptions never cross the frame loop: report and end the routine.
    try
    {
        // Rethrowing is how the exception's type is recovered. Since both handlers swallow it,
        // resume() returns normally to startRoutine or resumeRoutines.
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

Routine& Routine::operator=(Routine&& o) noexcept
{
    if (this != &o)
    {
        if (_h)
        {
            // The handle owns its coroutine frame, so the old frame is destroyed before the new
            // one is taken, and the source is emptied to prevent a second destroy.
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

// Hands the frame to the caller, who must destroy it from now on; this object's destructor then
// finds nothing to do.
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
    // Fetched before the move below gives the handle away. The child runs as a routine of its own,
    // and the awaiting one follows it through this flag.
    a.childDone = _h.promise().done;
    if (g_routineOwner)
    {
        g_routineOwner->startRoutine(std::move(*this));
    }
    else
    {
        *a.childDone = true; // no owner to run it on: nothing to wait for
    }
    return a;
}

double detail::RoutineClock::now() { return World::current().time().time; }
uint64_t detail::RoutineClock::frame() { return World::current().time().frameCount; }

// ---- World: routines -------------------------------------------------------------------------

RoutineId World::startRoutine(Component& owner, Routine routine, std::string name)
{
    if (!routine.valid())
    {
        return {};
    }
    if (owner._pendingDestroy || !owner.object().activeInHierarchy())
    {
        Log::error("cannot start a routine on " + owner.type().name() + " of " + objectPathOf(&owner.object()) +
                   ": its object is inactive");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = ComponentRef(&owner);
    entry->id = RoutineId{_nextRoutineId++};
    entry->name = std::move(name);
    entry->handle = routine.release();
    RoutineEntry& e = *entry;
    // Listed before its first resume, so the routine can already be found and stopped from inside
    // its own body. The reference e survives growth of the list because each entry has its own
    // heap allocation.
    _routines.push_back(std::move(entry));
    _lastStarted = e.id;
    const RoutineId id = e.id;
    {
        OwnerScope scope(&owner);
        e.running = true;
        // Runs the body up to its first suspension before startRoutine returns.
        e.handle.resume();
        e.running = false;
    }
    return id;
}

RoutineId World::startNamedRoutine(Component& owner, const MethodInfo& method, const std::any& arg)
{
    // The method does not hand back an id, so the field is cleared here and read after the call;
    // if it is still empty, no routine was started and there is nothing to name.
    _lastStarted = {};
    method.call(owner, arg);
    const RoutineId id = _lastStarted;
    if (id)
    {
        for (auto& e : _routines)
        {
            if (e->id == id)
            {
                e->name = method.name;
            }
        }
    }
    return id;
}

namespace
{
// A running coroutine must not be destroyed, so it is only marked, and its frame is freed once it
// has suspended. The entry stays listed either way, which lets this be called while resumeRoutines
// walks the list by index.
void cancelEntry(auto& e)
{
    e->cancelled = true;
    if (!e->running && e->handle)
    {
        e->handle.destroy();
        e->handle = {};
    }
}
} // namespace

void World::stopRoutine(Component& owner, RoutineId id)
{
    for (auto& e : _routines)
    {
        if (e->id == id && e->owner == ComponentRef(&owner))
        {
            cancelEntry(e);
        }
    }
}

void World::stopRoutines(Component& owner, std::string_view name, bool all)
{
    const ComponentRef ref(&owner);
    for (auto& e : _routines)
    {
        if (!e->cancelled && e->owner == ref && (all || e->name == name))
        {
            cancelEntry(e);
        }
    }
}

size_t World::routineCount() const
{
    size_t n = 0;
    for (const auto& e : _routines)
    {
        n += (!e->cancelled && e->handle && !e->handle.done()) ? 1 : 0;
    }
    return n;
}

void World::resumeRoutines(bool endOfFramePhase)
{
    const uint64_t frame = _time.frameCount;
    // Routines started during this pass are appended past n and wait for a later pass, having
    // already run their first stretch in startRoutine.
    const size_t n = _routines.size();
    for (size_t i = 0; i < n; ++i)
    {
        RoutineEntry* e = _routines[i].get();
        if (e->cancelled || !e->handle || e->handle.done())
        {
            continue;
        }
        Component* owner = e->owner.get();
        if (!owner || owner->_pendingDestroy)
        {
            cancelEntry(_routines[i]);
            continue;
        }
        auto& p = e->handle.promise();
        bool due = false;
        // The end-of-frame pass takes EndOfFrame waits whatever their suspendFrame. The other pass
        // needs a later frame: with suspendFrame 10, a NextFrame wait is due in frame 11, not in
        // the pass of frame 10.
        if (endOfFramePhase)
        {
            due = p.waitKind == WaitKind::EndOfFrame;
        }
        else if (frame > p.suspendFrame)
        {
            switch (p.waitKind)
            {
            // The small tolerance keeps rounding in the summed time from delaying a wait by a
            // whole frame. The time is scaled, so a time scale of zero holds these waits.
            case WaitKind::Seconds: due = _time.time + 1e-9 >= p.wakeTime; break;
            case WaitKind::NextFrame: due = true; break;
            case WaitKind::Until: due = !p.predicate || p.predicate(); break;
            default: break;
            }
        }
        if (!due)
        {
            continue;
        }
        // Cleared before resuming, because the routine may set its next wait during resume() and
        // clearing afterwards would erase it.
        p.waitKind = WaitKind::None;
        p.predicate = nullptr;
        OwnerScope scope(owner);
        e->running = true;
        e->handle.resume();
        e = _routines[i].get(); // the list may have grown; entries themselves never move
        e->running = false;
        // The routine was stopped while it ran, so cancelEntry left its frame alone; now that
        // control is back it can be destroyed.
        if (e->cancelled && e->handle)
        {
            e->handle.destroy();
            e->handle = {};
        }
    }
    // Sweep finished and stopped routines.
    std::erase_if(_routines, [](std::unique_ptr<RoutineEntry>& e) {
        if (e->running)
        {
            return false;
        }
        if (e->handle && (e->cancelled || e->handle.done()))
        {
            e->handle.destroy();
            e->handle = {};
        }
        return !e->handle;
    });
}

// ---- World: delayed calls --------------------------------------------------------------------

void World::invoke(Component& owner, std::string_view method, float delay, float repeat)
{
    if (!owner.type().findMethod(method))
    {
        Log::error("cannot invoke " + std::string(method) + ": " + owner.type().name() + " has no such method");
        return;
    }
    // A negative delay counts as zero, and even then the call waits for runInvokes. A repeat of
    // zero or less means a single call.
    _invokes.push_back(InvokeEntry{ComponentRef(&owner), std::string(method), _time.time + std::max(0.0f, delay), repeat});
}

void World::cancelInvoke(Component& owner, std::string_view method)
{
    const ComponentRef ref(&owner);
    for (auto& inv : _invokes)
    {
        if (inv.owner == ref && (method.empty() || inv.method == method))
        {
            // Only marked, since a method called by runInvokes may cancel while that loop is
            // indexing the list; the sweep there removes it.
            inv.cancelled = true;
        }
    }
}

bool World::isInvoking(const Component& owner, std::string_view method) const
{
    const ComponentRef ref(const_cast<Component*>(&owner));
    return std::any_of(_invokes.begin(), _invokes.end(), [&](const InvokeEntry& inv) {
        return !inv.cancelled && inv.owner == ref && (method.empty() || inv.method == method);
    });
}

void World::runInvokes()
{
    // Calls added by the methods run here lie past n, so a zero delay set from inside one waits
    // until the next frame instead of looping.
    const size_t n = _invokes.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (_invokes[i].cancelled || _time.time + 1e-9 < _invokes[i].due)
        {
            continue;
        }
        const ComponentRef owner = _invokes[i].owner;
        const std::string method = _invokes[i].method;
        if (_invokes[i].repeat > 0.0f)
        {
            // Advanced from the due time, not from now, so lateness does not add up: due at 1.0
            // with repeat 0.5 and run at 1.1, the next is due at 1.5. Each entry fires at most
            // once per pass.
            _invokes[i].due += _invokes[i].repeat;
        }
        else
        {
            // Marked before the call, so inside its own method a one-shot no longer counts in
            // isInvoking.
            _invokes[i].cancelled = true;
        }
        Component* c = owner.get();
        if (!c || c->_pendingDestroy)
        {
            _invokes[i].cancelled = true;
            continue;
        }
        callMethod(*c, method); // may add invokes: _invokes may reallocate here
    }
    std::erase_if(_invokes, [](const InvokeEntry& inv) { return inv.cancelled || !inv.owner; });
}

// ---- Time ------------------------------------------------------------------------------------

namespace Time
{
// Returns the fixed step while frame() is inside one, so the same component code can scale by it
// in either kind of update.
float deltaTime()
{
    const TimeState& t = World::current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float unscaledDeltaTime() { return World::current().time().unscaledDeltaTime; }
float timeScale() { return World::current().time().timeScale; }
// Negative scales become zero, which stops scaled time. frame() has already computed this frame's
// delta, so a change made by a component takes effect on the next frame.
void setTimeScale(float scale) { World::current().time().timeScale = std::max(0.0f, scale); }
float fixedDeltaTime() { return World::current().time().fixedDeltaTime; }
// The lower bound matters to frame(), which divides by this step and subtracts it in a loop; zero
// would break both.
void setFixedDeltaTime(float step) { World::current().time().fixedDeltaTime = std::max(1e-4f, step); }
float time() { return static_cast<float>(World::current().time().time); }
float unscaledTime() { return static_cast<float>(World::current().time().unscaledTime); }
float timeSinceLevelLoad()
{
    const TimeState& t = World::current().time();
    return static_cast<float>(t.time - t.sceneLoadTime);
}
uint64_t frameCount() { return World::current().time().frameCount; }
} // namespace Time
} // namespace bt
