// A widget's place on screen. Pixels from the bottom left, y up. The rectangle sits inside the
// parent widget's rectangle (or the whole screen): the anchors pick a point or a stretch of the
// parent (0..1), anchoredPosition moves the pivot from that anchor point in pixels, sizeDelta is
// the size beyond the anchors' stretch, and angle turns the widget about its pivot
// (degrees, counter-clockwise). A child turns with its parent.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Affine2D.h"
#include "engine/render/Rect.h"

namespace bt
{
class RectTransform : public Component
{
    BT_COMPONENT(RectTransform, Component)
public:
    static void describe(TypeBuilder<RectTransform>& t);

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};
    float angle = 0.0f;

    // The widget's size in pixels.
    Vec2 size() const;
    // The rectangle in screen pixels, bottom-left origin, leaving out rotation.
    Rect screenRect() const;
    // Whether a screen point (pixels, y up) falls inside the rectangle, rotation included.
    bool contains(Vec2 screenPoint) const;
    // The pivot's place on screen; setting it moves anchoredPosition so the pivot lands there.
    Vec2 screenPosition() const;
    void setScreenPosition(Vec2 screenPoint);
    void setAngle(float degrees) { angle = degrees; }

    // Maps the widget's own space (origin at its bottom-left corner, y up, unrotated) to the
    // screen (y up).
    Affine2D toScreen() const;
    // The parent widget's rectangle, or null for a widget placed on the whole screen.
    RectTransform* parentRect() const;

    void onEnable() override;
    void onDisable() override;

private:
    // The rectangle in the parent's own space.
    Rect localRect(Vec2 parentSize) const;
    Vec2 parentSize() const;
};
} // namespace bt
