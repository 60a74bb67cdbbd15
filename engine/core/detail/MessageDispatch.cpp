/*
 * Calls a method by name on components, looking it up in each component's type description. send()
 * and broadcast() go through deliver(), which counts the components that had the method, and that
 * count decides whether a missing receiver is logged. Objects and components are first gathered as
 * refs in leased scratch buffers and resolved one at a time, so handlers may destroy what is still
 * to be visited.
 */
#include "engine/core/detail/MessageDispatch.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace bt::detail
{
bool MessageDispatch::call(Component& c, std::string_view name, const std::any& arg)
{
    const MethodInfo* m = c.type().findMethod(name);
    if (!m)
    {
        return false;
    }
    m->call(c, arg);
    return true;
}

// An inactive object receives nothing and gives 0, which send() with Receiver::Required reports as
// having no receiver.
int MessageDispatch::deliver(SceneObject& obj, std::string_view name, const std::any& arg)
{
    if (obj.pendingDestroy() || !obj.activeInHierarchy())
    {
        return 0;
    }
    auto comps = _scratch.components.lease(); // a handler may send a message of its own
    WalkScratch::collectComponents(obj, *comps);
    int received = 0;
    for (const ComponentRef& r : *comps)
    {
        Component* c = r.get();
        if (c && !c->pendingDestroy() && call(*c, name, arg))
        {
            ++received;
        }
    }
    return received;
}

void MessageDispatch::send(SceneObject& obj, std::string_view name, const std::any& arg, Receiver receiver)
{
    if (obj.pendingDestroy())
    {
        return;
    }
    if (deliver(obj, name, arg) == 0 && receiver == Receiver::Required)
    {
        Log::error("message " + std::string(name) + " has no receiver on " + objectPathOf(&obj));
    }
}

void MessageDispatch::broadcast(SceneObject& obj, std::string_view name, const std::any& arg, Receiver receiver)
{
    if (obj.pendingDestroy())
    {
        return;
    }
    // The subtree as it is now: objects a handler adds are not visited, removed ones are passed.
    const ObjectRef root = obj.ref();
    auto targets = _scratch.objects.lease();
    _scratch.collectTree(obj, *targets);
    int received = 0;
    for (const ObjectRef& r : *targets)
    {
        if (SceneObject* o = r.get())
        {
            // deliver() checks the object's state at this moment, so one switched off by an
            // earlier handler of the same broadcast is skipped.
            received += deliver(*o, name, arg);
        }
    }
    if (received == 0 && receiver == Receiver::Required)
    {
        Log::error("message " + std::string(name) + " has no receiver on " + objectPathOf(root.get()) + " or below it");
    }
}
} // namespace bt::detail
