/*
 * Keeps a list of calls to be made by method name and makes those whose time has come in run().
 * Adding appends an entry, and cancelling only sets a flag on it. run() erases the flagged entries
 * after its pass, so indices and order hold while a called method adds or cancels calls.
 */
#include "engine/core/detail/DelayedCalls.h"

#include "engine/core/Log.h"
#include "engine/core/detail/MessageDispatch.h"

#include <algorithm>

namespace bt::detail
{
void DelayedCalls::add(Component& owner, std::string_view method, double due, float repeat)
{
    if (!owner.type().findMethod(method))
    {
        Log::error("cannot invoke " + std::string(method) + ": " + owner.type().name() + " has no such method");
        return;
    }
    _entries.push_back(Entry{ComponentRef(&owner), std::string(method), due, repeat});
}

bool DelayedCalls::matches(const Entry& e, const ComponentRef& owner, std::string_view method)
{
    return e.owner == owner && (method.empty() || e.method == method);
}

void DelayedCalls::cancel(const Component& owner, std::string_view method)
{
    const ComponentRef ref(const_cast<Component*>(&owner));
    for (Entry& e : _entries)
    {
        if (matches(e, ref, method))
        {
            e.cancelled = true;
        }
    }
}

bool DelayedCalls::has(const Component& owner, std::string_view method) const
{
    const ComponentRef ref(const_cast<Component*>(&owner));
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry& e) { return !e.cancelled && matches(e, ref, method); });
}

void DelayedCalls::run(double now)
{
    const size_t n = _entries.size(); // calls asked for now wait for the next pass
    for (size_t i = 0; i < n; ++i)
    {
        // The small tolerance lets a due time that rounding put just above now count as reached.
        if (_entries[i].cancelled || now + 1e-9 < _entries[i].due)
        {
            continue;
        }
        // Copied out because the call below may grow _entries and leave references into it
        // dangling.
        const ComponentRef owner = _entries[i].owner;
        const std::string method = _entries[i].method;
        if (_entries[i].repeat > 0.0f)
        {
            // Counts from the previous due time, not from now, so lateness does not add up: due
            // 1.0 with repeat 0.5, run at 1.2, gives 1.5. An entry is called at most once per
            // pass.
            _entries[i].due += _entries[i].repeat;
        }
        else
        {
            _entries[i].cancelled = true;
        }
        Component* c = owner.get();
        if (!c || c->pendingDestroy())
        {
            _entries[i].cancelled = true;
            continue;
        }
        MessageDispatch::call(*c, method, {}); // may add calls: _entries may reallocate here
    }
    std::erase_if(_entries, [](const Entry& e) { return e.cancelled || !e.owner; });
}
} // namespace bt::detail
