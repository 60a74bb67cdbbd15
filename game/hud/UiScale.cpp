/*
 * Turns sizes given in reference pixels into pixels of a real screen; the overloads without a
 * screen size read the current one and pass it on to those that take it.
 */
#include "game/hud/UiScale.h"

#include "engine/render/Screen.h"

#include <algorithm>

namespace game
{
namespace
{
// Held to at least 1, so a screen that reports zero still gives a positive scale.
float screenWidth() { return static_cast<float>(std::max(1, bt::Screen::width())); }
float screenHeight() { return static_cast<float>(std::max(1, bt::Screen::height())); }
} // namespace

float UiScale::factor(float width, float height)
{
    // The shorter side against the reference's: a portrait phone scales like its landscape self.
    const float shorter = std::max(1.0f, std::min(width, height));
    return shorter / std::min(REFERENCE_WIDTH, REFERENCE_HEIGHT);
}

float UiScale::px(float referencePixels, float width, float height) { return referencePixels * factor(width, height); }

float UiScale::font(float referencePixels, float width, float height)
{
    // The floor is a share of the height while the scale follows the shorter side, so a portrait
    // screen reaches this minimum sooner than the same screen in landscape.
    return std::max(px(referencePixels, width, height), MIN_TEXT_SHARE * height);
}

float UiScale::touch(float referencePixels, float width, float height)
{
    return std::max(px(referencePixels, width, height), MIN_TOUCH_SHARE * std::min(width, height));
}

float UiScale::factor() { return factor(screenWidth(), screenHeight()); }
float UiScale::px(float referencePixels) { return px(referencePixels, screenWidth(), screenHeight()); }
float UiScale::font(float referencePixels) { return font(referencePixels, screenWidth(), screenHeight()); }
float UiScale::touch(float referencePixels) { return touch(referencePixels, screenWidth(), screenHeight()); }
} // namespace game
