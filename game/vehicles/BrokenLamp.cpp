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
    // Switching may reorder nothing, but a child could be destroyed in between: copy first, into
    // a buffer the lamp keeps, so a blink allocates nothing once it has grown.
    std::vector<bt::ObjectRef> children = std::move(_children);
    children.clear();
    for (bt::Transform* child : transform().children())
    {
        children.push_back(child->object().ref());
    }
    for (const bt::ObjectRef& child : children)
    {
        if (bt::SceneObject* c = child.get())
        {
            c->setActive(on);
        }
    }
    children.clear();
    _children = std::move(children);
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
