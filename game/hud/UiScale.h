// One scale rule for everything the game draws over the scene: sizes are written for a reference
// screen of 1280x720 and grow or shrink with the screen's shorter side, so a phone at 2400x1080 shows
// the same layout as a laptop at 1280x720. Text never drops below 2.5 % of the screen height and a
// touch target never below 12 % of the shorter side, however small the screen.
#pragma once

#include "engine/core/Core.h"

namespace game
{
struct UiScale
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
};
} // namespace game
