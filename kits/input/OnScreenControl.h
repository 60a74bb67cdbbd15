// Base of the on-screen controls (move stick, look pad, buttons). A control is a widget: it needs a
// RectTransform on its object, draws itself in the UI pass, and owns the finger that came down on
// it until that finger is lifted, wherever it moves meanwhile.
#pragma once

#include "engine/input/Touch.h"
#include "engine/render/Rect.h"
#include "engine/ui/Graphic.h"

namespace bt
{
struct InputKitFeed;

class OnScreenControl : public Graphic
{
    BT_COMPONENT(OnScreenControl, Graphic)
public:
    bool claimed() const { return _finger >= 0; }
    int finger() const { return _finger; }

    // Called by InputKit at the start of each frame, in this order.
    virtual void newFrame() {}
    void fingerDown(const Touch& t);
    void fingerMoved(const Touch& t) { onFingerMoved(t); }
    // The finger was lifted (its Ended touch) or taken away (cancelled, control switched off).
    void fingerUp(const Touch* last);
    // Adds what the control holds this frame.
    virtual void feed(InputKitFeed&) const {}

    // The control's rectangle on screen (pixels, y up); empty without a RectTransform.
    Rect screenRect() const;

    void onEnable() override;
    void onDisable() override;

protected:
    virtual void onFingerDown(const Touch&) {}
    virtual void onFingerMoved(const Touch&) {}
    virtual void onFingerUp(const Touch*) {}

private:
    int _finger = -1;
};
} // namespace bt
