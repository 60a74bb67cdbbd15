// One scale rule for everything drawn over the scene: sizes are written for a reference screen of
// 1280x720 and grow or shrink with the screen's shorter side, so a phone at 2400x1080 shows the same
// layout as a laptop at 1280x720. Text never drops below 2.5 % of the screen height and a touch
// target never below 12 % of the shorter side, however small the screen.
//
// Widgets follow the rule under an object with a ScreenScaler: their anchored positions and sizes,
// and their font sizes, are then reference pixels.
#pragma once

#include "engine/core/Component.h"

namespace bt
{
struct ScreenScale
{
    static constexpr float REFERENCE_WIDTH = 1280.0f;
    static constexpr float REFERENCE_HEIGHT = 720.0f;
    static constexpr float MIN_TEXT_SHARE = 0.025f; // of the screen height
    static constexpr float MIN_TOUCH_SHARE = 0.12f; // of the shorter side

    // Reference pixels to screen pixels on a screen of this size.
    static float factor(float width, float height);
    // A margin or a size written for the reference screen.
    static float px(float referencePixels, float width, float height);
    // A font size, never under the text floor.
    static float font(float referencePixels, float width, float height);
    // A touch target's edge, never under the touch floor.
    static float touch(float referencePixels, float width, float height);

    // The same on the current screen.
    static float factor();
    static float px(float referencePixels);
    static float font(float referencePixels);
    static float touch(float referencePixels);

    // The factor for widgets on this object: the rule's under an enabled ScreenScaler on it or a
    // parent, else 1.
    static float of(const SceneObject& object);
    static bool applies(const SceneObject& object);
    // The pixel size a text of this font size on this object is drawn at.
    static float fontOf(const SceneObject& object, float fontSize);
};

// Marks a tree of widgets as laid out for the reference screen.
class ScreenScaler : public Component
{
    BT_COMPONENT(ScreenScaler, Component)
public:
    static void describe(TypeBuilder<ScreenScaler>& t);
};
} // namespace bt
