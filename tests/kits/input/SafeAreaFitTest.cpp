#include "kits/input/SafeAreaFit.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace bt::test
{
namespace
{
// A 2560 x 1440 screen under the 1280 x 720 reference (widget units are two pixels): a button in
// the lower right corner, one in the middle, and a panel over the whole screen with a button at its
// top left; each keeps inside the safe area.
const char* SCENE = R"({"objects": [
    {"name": "UI", "components": [{"type": "ScreenScaler"}], "children": [
        {"name": "Corner", "components": [
            {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-100, 100],
             "sizeDelta": [100, 100]},
            {"type": "SafeAreaFit"}]},
        {"name": "Middle", "components": [
            {"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "SafeAreaFit"}]},
        {"name": "Panel", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "SafeAreaFit"}],
         "children": [
            {"name": "Pause", "components": [
                {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [60, -60],
                 "sizeDelta": [80, 80]}]}]}]}
]})";

class SafeAreaFitTest : public SceneFixture
{
protected:
    SafeAreaFitTest()
    {
        Screen::setSize(2560, 1440);
        load(SCENE);
        step();
    }
    ~SafeAreaFitTest() override
    {
        Screen::setSafeInsets({});
        Screen::setSize(1280, 720);
    }
    Rect rectOf(const std::string& path) { return component<RectTransform>(path).screenRect(); }
};

Rect moved(Rect r, float dx, float dy, float dw = 0.0f, float dh = 0.0f)
{
    return {r.x + dx, r.y + dy, r.width + dw, r.height + dh};
}

TEST_F(SafeAreaFitTest, WidgetsMoveInByTheInsetsTheirAnchorsFaceAndBackWhenTheInsetsGo)
{
    const char* paths[] = {"/UI/Corner", "/UI/Middle", "/UI/Panel", "/UI/Panel/Pause"};
    Rect before[4];
    for (int i = 0; i < 4; ++i)
    {
        before[i] = rectOf(paths[i]);
    }
    // A notch on the left, the status bar on top, a rounded corner right and the home bar below.
    Screen::setSafeInsets({100.0f, 80.0f, 120.0f, 60.0f});
    step();
    const Rect expected[] = {
        moved(before[0], -120.0f, 60.0f),                  // right and bottom edges move in
        moved(before[1], -10.0f, -10.0f),                  // halfway between the insets
        moved(before[2], 100.0f, 60.0f, -220.0f, -140.0f), // shrinks to the safe area
        moved(before[3], 100.0f, -80.0f),                  // with its panel, to the safe top left
    };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(rectOf(paths[i]), expected[i]) << paths[i];
    }

    // Code (a layout editor) moving a widget keeps its move through later changes of the insets.
    component<RectTransform>("/UI/Corner").anchoredPosition.x -= 50.0f;
    Screen::setSafeInsets({});
    step();
    EXPECT_EQ(rectOf("/UI/Corner"), moved(before[0], -100.0f, 0.0f));
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_EQ(rectOf(paths[i]), before[i]) << paths[i];
    }
}

TEST(ScreenInsetsTest, NonsenseInsetsReadAsZeroAndTheSafeAreaNeverTurnsInsideOut)
{
    Screen::setSafeInsets({-5.0f, std::nanf(""), 30.0f, 10.0f});
    EXPECT_EQ(Screen::safeInsets(), (ScreenInsets{0.0f, 0.0f, 30.0f, 10.0f}));
    EXPECT_EQ(Screen::safeArea(200.0f, 100.0f), (Rect{0.0f, 0.0f, 170.0f, 90.0f})) << "overlay pixels, y down";
    Screen::setSafeInsets({150.0f, 0.0f, 150.0f, 0.0f});
    const Rect squeezed = Screen::safeArea(200.0f, 100.0f);
    EXPECT_EQ(squeezed.width, 0.0f);
    EXPECT_EQ(squeezed.x, 100.0f) << "an empty area at the middle";
    Screen::setSafeInsets({});
}
} // namespace
} // namespace bt::test
