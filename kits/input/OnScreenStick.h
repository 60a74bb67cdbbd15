// The move stick: a finger that comes down on it pushes the knob, giving two axes in -1..1
// ("Horizontal" and "Vertical" unless content names others). Pushing past the radius holds full
// tilt; inside the dead zone it reads 0. A dynamic stick centres itself where the finger lands: its
// widget is then the zone the thumb may land in, and the base (baseSize across) is drawn there.
#pragma once

#include "engine/render/Texture.h"
#include "kits/input/OnScreenControl.h"

#include <string>

namespace bt
{
class OnScreenStick : public OnScreenControl
{
    BT_COMPONENT(OnScreenStick, OnScreenControl)
public:
    static void describe(TypeBuilder<OnScreenStick>& t);

    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float radius = 0.0f;   // pixels of travel for full tilt; 0: half the widget's smaller side
    float deadZone = 0.1f; // share of the radius that reads as 0
    bool dynamic = false;
    Color baseColor{1.0f, 1.0f, 1.0f, 0.25f};
    Color knobColor{1.0f, 1.0f, 1.0f, 0.6f};
    Asset<Texture> baseTexture;
    Asset<Texture> knobTexture;
    float knobSize = 0.4f; // share of the widget's smaller side, or of baseSize when set
    float baseSize = 0.0f; // pixels across the drawn base (reference pixels under a ScreenScaler); 0: the widget

    // The tilt this frame, -1..1 each way, y up.
    Vec2 value() const { return _value; }
    float travel() const;

    void feed(InputKitFeed& out) const override;
    void draw(Vec2 size) override;

protected:
    void onFingerDown(const Touch& t) override;
    void onFingerMoved(const Touch& t) override;
    void onFingerUp(const Touch*) override { _value = Vec2(0.0f); }

private:
    void follow(Vec2 fingerPosition);

    Vec2 _center{0.0f};
    Vec2 _value{0.0f};
};
} // namespace bt
