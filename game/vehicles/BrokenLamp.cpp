/*
 * Runs one endless routine that switches the direct children off and on with random waits between
 * the steps.
 */
#include "game/vehicles/BrokenLamp.h"

#include <vector>

namespace game
{
BT_REGISTER_COMPONENT(BrokenLamp)

void BrokenLamp::describe(bt::TypeBuilder<BrokenLamp>& t) { t.method("Blinking", &BrokenLamp::Blinking); }

// The routine is started by name, so this string must match the one registered in describe.
void BrokenLamp::onStart() { startRoutine("Blinking"); }

void BrokenLamp::setChildrenActive(bool on)
{
    // Switching may reorder nothing, but a child could be destroyed in between: copy first.
    std::vector<bt::ObjectRef> children;
    for (bt::Transform* child : transform().children())
    {
        children.push_back(child->object().ref());
    }
    // Each reference is resolved just before use, so a child destroyed meanwhile is skipped.
    for (const bt::ObjectRef& child : children)
    {
        if (bt::SceneObject* c = child.get())
        {
            c->setActive(on);
        }
    }
}

bt::Routine BrokenLamp::Blinking()
{
    // One round takes between 1 and 5.6 seconds: three short waits of up to 0.2 each, then the lit
    // phase of 1 to 5.
    for (;;)
    {
        setChildrenActive(false);
        co_await bt::wait(bt::Random::range(0.0f, FLICKER_MAX));
        setChildrenActive(true);
        co_await bt::wait(bt::Random::range(0.0f, FLICKER_MAX));
        setChildrenActive(false);
        co_await bt::wait(bt::Random::range(0.0f, FLICKER_MAX));
        setChildrenActive(true);
        co_await bt::wait(bt::Random::range(LIT_MIN, LIT_MAX));
    }
}
} // namespace game
