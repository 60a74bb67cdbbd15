// The garage's "Selected" label drawn over the showroom: it must read against what is behind it.
// It renders, so it lives with the other whole-game pictures (the GL driver's leaks at exit are
// not checked in these binaries).
#include "engine/content/SceneManager.h"
#include "engine/render/Display.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/garage/GarageController.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TestDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
// WCAG's relative luminance and contrast ratio.
float luminance(bt::Color c)
{
    const auto lin = [](float s) { return s <= 0.03928f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float contrast(bt::Color a, bt::Color b)
{
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

using GarageContrastTest = bt::test::SceneFixture;

TEST_F(GarageContrastTest, TheSelectedLabelReadsOverWhatIsBehindIt)
{
    std::vector<std::string> errors;
    ASSERT_TRUE(bt::SceneManager::loadProject(errors));
    std::string whyNot;
    bt::Display* display = bt::test::openTestDisplay(*world, 640, 360, whyNot);
    if (!display)
    {
        GTEST_SKIP() << whyNot;
    }
    ASSERT_TRUE(bt::SceneManager::loadSceneNow(*world, "garage"));
    step();
    component<GarageController>("/Garage").OnBtnSelect();
    object("/UI/Selected").setActive(true);
    bt::Text& label = component<bt::Text>("/UI/Selected");
    const bt::Color ink = label.color;
    label.color.a = 0.0f; // what is behind the letters, without them
    step();
    const bt::Rect r = component<bt::RectTransform>("/UI/Selected").screenRect();
    float worst = 100.0f;
    for (float y = r.y + 4; y < r.y + r.height - 4; y += 6)
    {
        for (float x = r.x + r.width * 0.3f; x < r.x + r.width * 0.7f; x += 6)
        {
            worst = std::min(worst, contrast(ink, display->readPixel(static_cast<int>(x), static_cast<int>(y))));
        }
    }
    EXPECT_GE(worst, 4.5f);
}
} // namespace
} // namespace game
