/*
 * Converts reference pixels to screen pixels by the ratio of the shorter sides, and decides for an
 * object whether that applies. The overloads taking a width and height do the arithmetic; the
 * others feed them the current screen. For an object, an enabled ScreenScaler is looked for up the
 * hierarchy, and without one sizes stay as written.
 */
#include "engine/ui/ScreenScale.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"

#include <algorithm>

namespace bt
{
namespace
{
float screenWidth() { return static_cast<float>(std::max(1, Screen::width())); }
float screenHeight() { return static_cast<float>(std::max(1, Screen::height())); }
} // namespace

float ScreenScale::factor(float width, float height)
{
    // The shorter side against the reference's: a portrait phone scales like its landscape self.
    const float shorter = std::max(1.0f, std::min(width, height));
    // A 2400x1080 screen gives 1080 / 720 = 1.5. The result is above zero, so callers may divide
    // by it.
    return shorter / std::min(REFERENCE_WIDTH, REFERENCE_HEIGHT);
}

float ScreenScale::px(float referencePixels, float width, float height)
{
    return referencePixels * factor(width, height);
}

float ScreenScale::font(float referencePixels, float width, float height)
{
    // The floor follows the height, not the shorter side: at 720x1280 the factor is 1, yet a size
    // of 14 becomes 0.025 * 1280 = 32.
    return std::max(px(referencePixels, width, height), MIN_TEXT_SHARE * height);
}

float ScreenScale::touch(float referencePixels, float width, float height)
{
    return std::max(px(referencePixels, width, height), MIN_TOUCH_SHARE * std::min(width, height));
}

float ScreenScale::factor() { return factor(screenWidth(), screenHeight()); }
float ScreenScale::px(float referencePixels) { return px(referencePixels, screenWidth(), screenHeight()); }
float ScreenScale::font(float referencePixels) { return font(referencePixels, screenWidth(), screenHeight()); }
float ScreenScale::touch(float referencePixels) { return touch(referencePixels, screenWidth(), screenHeight()); }

BT_REGISTER_COMPONENT(ScreenScaler)

void ScreenScaler::describe(TypeBuilder<ScreenScaler>&) {}

bool ScreenScale::applies(const SceneObject& object)
{
    // Starts at the object itself; a disabled scaler does not end the search, so one further up
    // still counts.
    for (const Transform* t = &object.transform(); t; t = t->parent())
    {
        const ScreenScaler* scaler = t->object().getComponent<ScreenScaler>();
        if (scaler && scaler->enabled())
        {
            return true;
        }
    }
    return false;
}

float ScreenScale::of(const SceneObject& object) { return applies(object) ? factor() : 1.0f; }

float ScreenScale::fontOf(const SceneObject& object, float fontSize)
{
    // Under a ScreenScaler the size is in reference pixels, and never under the text floor.
    return applies(object) ? font(fontSize) : fontSize;
}
} // namespace bt
