/*
 * Turns a finger's offset from a centre into a tilt on two axes, and draws a base and knob to
 * match. Landing sets the centre, each later touch recomputes the tilt through follow(), and
 * feed() passes it on while the finger is held. travel() gives the distance for full tilt to both
 * the input and the drawing, so the two share one scale.
 */
#include "kits/input/OnScreenStick.h"

#include "engine/render/Draw2D.h"
#include "engine/ui/ScreenScale.h"
#include "kits/input/InputKit.h"
#include "kits/input/InputKitSystem.h"

#include <algorithm>
#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(OnScreenStick)

void OnScreenStick::describe(TypeBuilder<OnScreenStick>& t)
{
    t.field("horizontalAxis", &OnScreenStick::horizontalAxis)
        .field("verticalAxis", &OnScreenStick::verticalAxis)
        .field("radius", &OnScreenStick::radius)
        .field("deadZone", &OnScreenStick::deadZone)
        .field("dynamic", &OnScreenStick::dynamic)
        .field("baseColor", &OnScreenStick::baseColor)
        .field("knobColor", &OnScreenStick::knobColor)
        .field("baseTexture", &OnScreenStick::baseTexture)
        .field("knobTexture", &OnScreenStick::knobTexture)
        .field("knobSize", &OnScreenStick::knobSize)
        .field("baseSize", &OnScreenStick::baseSize);
}

// An explicit radius wins, then half the scaled baseSize, then half the widget's shorter side: 300
// by 200 gives 100. The two derived results are kept at 1 or more because follow() divides by
// them.
float OnScreenStick::travel() const
{
    if (radius > 0.0f)
    {
        return radius;
    }
    if (baseSize > 0.0f)
    {
        return std::max(0.5f * baseSize * ScreenScale::of(object()), 1.0f);
    }
    const Rect r = screenRect();
    return std::max(0.5f * std::min(r.width, r.height), 1.0f);
}

void OnScreenStick::onFingerDown(const Touch& t)
{
    // A dynamic stick starts with no tilt, since its centre is the touch itself. A fixed one can
    // start tilted when the finger lands off centre.
    _center = dynamic ? t.position : screenRect().center();
    follow(t.position);
}

void OnScreenStick::onFingerMoved(const Touch& t) { follow(t.position); }

void OnScreenStick::follow(Vec2 fingerPosition)
{
    const Vec2 offset = (fingerPosition - _center) / travel();
    const float length = glm::length(offset);
    const float dz = std::clamp(deadZone, 0.0f, 0.99f);
    if (!(length > dz)) // also catches a NaN position
    {
        _value = Vec2(0.0f);
        return;
    }
    // Rescaled so the tilt grows from 0 at the dead zone's edge to 1 at the rim.
    const float tilt = std::min((length - dz) / (1.0f - dz), 1.0f);
    // Direction times tilt, so a diagonal push is limited to length 1 and not to 1 on each axis.
    // With a dead zone of 0.1, a finger at 0.55 of the travel gives (0.55 - 0.1) / 0.9 = 0.5. The
    // length is above zero here because the dead zone test has passed.
    _value = offset / length * tilt;
}

void OnScreenStick::feed(InputKitFeed& out) const
{
    if (claimed())
    {
        out.addAxis(horizontalAxis, _value.x);
        out.addAxis(verticalAxis, _value.y);
    }
}

void OnScreenStick::draw(Vec2 size)
{
    if (!InputKit::controlsShown())
    {
        return;
    }
    // The base: the whole widget, or a round of baseSize at the zone's centre, or where the thumb landed.
    const Rect screen = screenRect();
    Vec2 center(size.x * 0.5f, size.y * 0.5f);
    if (dynamic && claimed())
    {
        // Screen y grows upward and widget y downward, so the height is measured from the top
        // edge: a top at 400 and a touch at 350 give 50.
        center = Vec2(_center.x - screen.x, screen.yMax() - _center.y);
    }
    // Twice the travel, so at full tilt the knob's centre lies on the edge of the base's circle.
    const float across = baseSize > 0.0f ? 2.0f * travel() : 0.0f;
    const Rect base = across > 0.0f ? Rect{center.x - across * 0.5f, center.y - across * 0.5f, across, across}
                                    : Rect{0, 0, size.x, size.y};
    if (baseTexture)
    {
        Draw2D::texturedRect(base, *baseTexture.data, baseColor);
    }
    else if (baseColor.a > 0.0f)
    {
        Draw2D::rect(base, baseColor);
    }
    // The knob, in the widget's own space (top left, y down).
    center += Vec2(_value.x, -_value.y) * travel();
    const float k = std::clamp(knobSize, 0.0f, 1.0f) * (across > 0.0f ? across : std::min(size.x, size.y));
    const Rect knob{center.x - k * 0.5f, center.y - k * 0.5f, k, k};
    if (knobTexture)
    {
        Draw2D::texturedRect(knob, *knobTexture.data, knobColor);
    }
    else if (knobColor.a > 0.0f)
    {
        Draw2D::rect(knob, knobColor);
    }
}
} // namespace bt
