/*
 * Tracks the finger that owns an on-screen control, and keeps the control registered with
 * InputKitSystem while it is enabled.
 */
#include "kits/input/OnScreenControl.h"

#include "engine/ui/RectTransform.h"
#include "kits/input/InputKit.h"
#include "kits/input/InputKitSystem.h"

namespace bt
{
BT_REGISTER_COMPONENT(OnScreenControl)

void OnScreenControl::fingerDown(const Touch& t)
{
    _finger = t.fingerId;
    onFingerDown(t);
}

void OnScreenControl::fingerUp(const Touch* last)
{
    // The finger is cleared before the hook runs, so claimed() is already false inside it and a
    // repeated call does nothing.
    if (_finger >= 0)
    {
        _finger = -1;
        onFingerUp(last);
    }
}

Rect OnScreenControl::screenRect() const
{
    const RectTransform* r = getComponent<RectTransform>();
    return r ? r->screenRect() : Rect{};
}

void OnScreenControl::onEnable() { InputKit::install(world()).addControl(*this); }

void OnScreenControl::onDisable()
{
    // Without this release the control could be enabled again still claimed by an old finger.
    fingerUp(nullptr);
    if (InputKitSystem* kit = world().findSystem<InputKitSystem>())
    {
        kit->removeControl(*this);
    }
}
} // namespace bt
