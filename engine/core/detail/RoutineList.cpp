/*
 * Owns coroutine frames and drives them: start() appends an entry and runs the body at once to its
 * first wait, and each resume() pass continues those whose wait is due, then sweeps out the
 * finished and stopped ones. A frame must not be destroyed while it executes, so stopping a
 * running routine only flags it, and the frame goes once control is back. g_routineOwner follows
 * whichever routine is executing. Entries are separate heap objects, so references to them survive
 * growth of the list.
 */
#include "engine/core/detail/RoutineList.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace bt::detail
{
namespace
{
// The owner of the routine being resumed, so that a routine awaiting another starts it there.
Component* g_routineOwner = nullptr;

// Restores the previous owner on leaving, since a routine may start another from inside its body:
// owner A, then B, then A again.
struct OwnerScope
{
    Component* saved;
    explicit OwnerScope(Component* c) : saved(g_routineOwner) { g_routineOwner = c; }
    ~OwnerScope() { g_routineOwner = saved; }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;
};
} // namespace

Component* RoutineList::currentOwner() { return g_routineOwner; }

RoutineList::~RoutineList() { clear(); }

// Destroys frames without looking at the running flag, so no routine may be executing when this is
// called.
void RoutineList::clear()
{
    for (auto& e : _entries)
    {
        if (e->handle)
        {
            e->handle.destroy();
        }
    }
    _entries.clear();
}

RoutineId RoutineList::start(Component& owner, Routine routine, std::string name)
{
    if (!routine.valid())
    {
        return {};
    }
    if (owner.pendingDestroy() || !owner.object().activeInHierarchy())
    {
        Log::error("cannot start a routine on " + owner.type().name() + " of " + objectPathOf(&owner.object()) +
                   ": its object is inactive");
        return {};
    }
    std::unique_ptr<Entry> entry = takeSpare();
    entry->owner = ComponentRef(&owner);
    entry->id = RoutineId{_nextId++};
    entry->name.assign(name); // into the room a spare entry kept
    entry->handle = routine.release();
    entry->running = entry->cancelled = false;
    Entry& e = *entry;
    // Listed before the first resume, so the body can already stop itself or its owner's other
    // routines.
    _entries.push_back(std::move(entry));
    _lastStarted = e.id;
    const RoutineId id = e.id;
    {
        OwnerScope scope(&owner);
        e.running = true;
        e.handle.resume();
        e.running = false;
    }
    return id;
}

RoutineId RoutineList::startNamed(Component& owner, const MethodInfo& method, const std::any& arg)
{
    // Cleared first, so a method that starts nothing gives back an empty id and renames no earlier
    // routine.
    _lastStarted = {};
    method.call(owner, arg);
    const RoutineId id = _lastStarted;
    if (id)
    {
        for (auto& e : _entries)
        {
            if (e->id == id)
            {
                e->name = method.name;
            }
        }
    }
    return id;
}

void RoutineList::cancel(Entry& e)
{
    e.cancelled = true;
    if (!e.running && e.handle)
    {
        e.handle.destroy();
        // Emptied so that a later cancel or sweep does not destroy the frame twice.
        e.handle = {};
    }
}

void RoutineList::stop(Component& owner, RoutineId id)
{
    for (auto& e : _entries)
    {
        if (e->id == id && e->owner == ComponentRef(&owner))
        {
            cancel(*e);
        }
    }
}

void RoutineList::stopAll(Component& owner, std::string_view name, bool all)
{
    const ComponentRef ref(&owner);
    for (auto& e : _entries)
    {
        if (!e->cancelled && e->owner == ref && (all || e->name == name))
        {
            cancel(*e);
        }
    }
}

size_t RoutineList::count() const
{
    size_t n = 0;
    for (const auto& e : _entries)
    {
        n += (!e->cancelled && e->handle && !e->handle.done()) ? 1 : 0;
    }
    return n;
}

bool RoutineList::isDue(Routine::promise_type& p, const TimeState& time, bool endOfFramePhase)
{
    if (endOfFramePhase)
    {
        return p.waitKind == WaitKind::EndOfFrame;
    }
    // A routine that suspended in frame 10 is not due before frame 11, even if its wait is already
    // over. End-of-frame waits are answered above and can end in the frame they began.
    if (time.frameCount <= p.suspendFrame)
    {
        return false;
    }
    switch (p.waitKind)
    {
    case WaitKind::Seconds: return time.time + 1e-9 >= p.wakeTime;
    case WaitKind::NextFrame: return true;
    case WaitKind::Until: return !p.predicate || p.predicate();
    // End-of-frame waits land here in the routine phase and stay asleep.
    default: return false;
    }
}

void RoutineList::resume(const TimeState& time, bool endOfFramePhase)
{
    const size_t n = _entries.size(); // routines started now wait for the next pass
    for (size_t i = 0; i < n; ++i)
    {
        Entry& e = *_entries[i];
        if (e.cancelled || !e.handle || e.handle.done())
        {
            continue;
        }
        Component* owner = e.owner.get();
        if (!owner || owner->pendingDestroy())
        {
            cancel(e);
            continue;
        }
        if (isDue(e.handle.promise(), time, endOfFramePhase))
        {
            runOne(i, *owner);
        }
    }
    sweep();
}

void RoutineList::sweep()
{
    // Finished and stopped routines leave the list; their entries wait for the next start, so a
    // routine started every few frames allocates no entry once the spares have grown.
    size_t kept = 0;
    // Closes gaps in order: with A, B, C and B finished, B goes to the spares, C moves to slot 1
    // and the list shrinks to 2.
    for (size_t i = 0; i < _entries.size(); ++i)
    {
        std::unique_ptr<Entry>& e = _entries[i];
        if (!e->running && e->handle && (e->cancelled || e->handle.done()))
        {
            e->handle.destroy();
            e->handle = {};
        }
        if (e->running || e->handle)
        {
            if (kept != i)
            {
                _entries[kept] = std::move(e);
            }
            ++kept;
        }
        else
        {
            e->owner = ComponentRef();
            _spare.push_back(std::move(e));
        }
    }
    _entries.resize(kept);
}

// A spare still holds its old id, name and flags, so start() must overwrite them all.
std::unique_ptr<RoutineList::Entry> RoutineList::takeSpare()
{
    if (_spare.empty())
    {
        return std::make_unique<Entry>();
    }
    std::unique_ptr<Entry> e = std::move(_spare.back());
    _spare.pop_back();
    return e;
}

void RoutineList::runOne(size_t index, Component& owner)
{
    Entry& e = *_entries[index]; // the list may grow while it runs; the entry itself never moves
    auto& p = e.handle.promise();
    // Cleared before resuming, because the body records its next wait while it runs.
    p.waitKind = WaitKind::None;
    p.predicate = nullptr;
    OwnerScope scope(&owner);
    e.running = true;
    e.handle.resume();
    e.running = false;
    if (e.cancelled && e.handle)
    {
        e.handle.destroy();
        e.handle = {};
    }
}
} // namespace bt::detail
