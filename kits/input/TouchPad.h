// The look pad: a finger dragged on it turns the view. Its movement each frame, in pixels times
// sensitivity, feeds two axes ("CnMouse X" and "CnMouse Y" unless content names others), the same
// per-frame deltas the mouse gives on desktop.
#pragma once

#include "kits/input/OnScreenControl.h"

#include <string>

namespace bt
{
class TouchPad : public OnScreenControl
{
    BT_COMPONENT(TouchPad, OnScreenControl)
public:
    static void describe(TypeBuilder<TouchPad>& t);

    std::string horizontalAxis = "CnMouse X";
    std::string verticalAxis = "CnMouse Y";
    float sensitivity = 0.1f;
    Color color{1.0f, 1.0f, 1.0f, 0.0f}; // invisible unless content shows it

    // This frame's movement in axis units.
    Vec2 value() const { return _delta * sensitivity; }

    void newFrame() override { _delta = Vec2(0.0f); }
    void feed(InputKitFeed& out) const override;
    void draw(Vec2 size) override;

protected:
    void onFingerMoved(const Touch& t) override { _delta = t.deltaPosition; }
    void onFingerUp(const Touch* last) override { _delta = last ? last->deltaPosition : Vec2(0.0f); }

private:
    Vec2 _delta{0.0f};
};
} // namespace bt
