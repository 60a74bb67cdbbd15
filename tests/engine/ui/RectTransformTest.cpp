/*
 * Checks how widgets turn anchors, pivot, position and size into a rectangle in screen pixels,
 * with y counted from the bottom. The tests set the layout fields directly and read back
 * screenRect(), screenPosition() or contains(), for widgets on the screen itself, inside a rotated
 * parent, and under a ScreenScaler. Results depend on the static screen size, which the fixture
 * sets before each test.
 */
#include "engine/ui/RectTransform.h"
#include "engine/core/Core.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

namespace bt
{
namespace
{
class RectTransformTest : public ::testing::Test
{
protected:
    // The size is shared by all tests, and the scaler test leaves another one behind, so it is set
    // anew for each test.
    RectTransformTest() { Screen::setSize(1280, 720); }

    RectTransform& widget(const char* name, RectTransform* parent = nullptr)
    {
        SceneObject& o = world.createObject(name, parent ? &parent->object() : nullptr);
        return o.addComponent<RectTransform>();
    }

    World world;
};

void expectRect(const Rect& a, const Rect& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.width, b.width, 1e-3f);
    EXPECT_NEAR(a.height, b.height, 1e-3f);
}

TEST_F(RectTransformTest, AnchorsPivotPositionAndSizePlaceTheRectangleFromTheBottomLeft)
{
    struct Case
    {
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;
    };
    const Case cases[] = {
        // centred 100 x 50 box, moved 10 right and 20 up
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {600, 355, 100, 50}},
        // bottom-left corner anchor and pivot: position is the corner
        {{0, 0}, {0, 0}, {0, 0}, {30, 40}, {200, 100}, {30, 40, 200, 100}},
        // top-right anchor, pivot at the widget's top right, pulled in by 10 px
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {64, 64}, {1206, 646, 64, 64}},
        // stretched over the screen with a 20 px margin
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1240, 680}},
        // a bar stretched across the bottom, 50 px tall
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 50}, {0, 0, 1280, 50}},
    };
    for (const Case& c : cases)
    {
        RectTransform& w = widget("W");
        w.anchorMin = c.anchorMin;
        w.anchorMax = c.anchorMax;
        w.pivot = c.pivot;
        w.anchoredPosition = c.position;
        w.sizeDelta = c.sizeDelta;
        // The size is the span between the anchors plus sizeDelta, and the pivot is placed at the
        // anchor point plus the position. In the first case the pivot is at 640 + 10 = 650 and the
        // left edge at 650 - 50 = 600. In the stretched case the width is 1280 - 40 = 1240.
        expectRect(w.screenRect(), c.expected);
        world.destroyNow(w.object());
    }
}

TEST_F(RectTransformTest, ChildrenSitInsideTheirParentAndFollowItsRotation)
{
    RectTransform& panel = widget("Panel");
    panel.anchorMin = panel.anchorMax = {0, 0};
    panel.pivot = {0, 0};
    panel.anchoredPosition = {100, 100};
    panel.sizeDelta = {200, 100};
    RectTransform& fill = widget("Fill", &panel);
    fill.anchorMin = {0, 0};
    // The anchors span half of the panel's width and all of its height, so with no sizeDelta the
    // child is 100 x 100.
    fill.anchorMax = {0.5f, 1};
    fill.sizeDelta = {0, 0};
    expectRect(fill.screenRect(), {100, 100, 100, 100});

    // Turning the panel a quarter turn counter-clockwise about its bottom-left corner swings the
    // child above it: what was to the right is now up.
    panel.angle = 90;
    // Seen from the panel's corner at (100, 100) this point is (-50, 50). Turned back by 90
    // degrees it is (50, 50), the middle of the child. The next point turns back to (50, -50),
    // below the panel.
    EXPECT_TRUE(fill.contains({50, 150}));
    EXPECT_FALSE(fill.contains({150, 150}));
    EXPECT_NEAR(fill.screenPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(fill.screenPosition().y, 150.0f, 1e-3f);
}

TEST_F(RectTransformTest, ContainsHonoursTheAngleAboutThePivot)
{
    RectTransform& bar = widget("Bar");
    bar.sizeDelta = {200, 20}; // centred on (640, 360)
    EXPECT_TRUE(bar.contains({730, 360}));
    EXPECT_TRUE(bar.contains({540, 350})); // the edge counts
    EXPECT_FALSE(bar.contains({640, 400}));
    bar.setAngle(90);
    EXPECT_FALSE(bar.contains({730, 360}));
    // Upright, the bar covers x from 630 to 650 and y from 260 to 460.
    EXPECT_TRUE(bar.contains({640, 450}));
    bar.sizeDelta = {0, 20};
    // The point is right on the bar's centre and edges count as inside, so a width of zero has to
    // be ruled out separately.
    EXPECT_FALSE(bar.contains({640, 360})); // no area, no hits
}

TEST_F(RectTransformTest, SettingTheScreenPositionMovesThePivotThereUnderAnyParent)
{
    RectTransform& manager = widget("Manager");
    manager.anchoredPosition = {-300, 50};
    manager.sizeDelta = {400, 400};
    // A turned parent together with an off-centre pivot and anchors makes sure that
    // setScreenPosition() undoes the whole chain, not just an offset.
    manager.angle = 30;
    RectTransform& arrow = widget("Arrow", &manager);
    arrow.pivot = {0.2f, 0.7f};
    arrow.anchorMin = {0.1f, 0.3f};
    arrow.anchorMax = {0.1f, 0.3f};
    for (const Vec2 p : {Vec2(0.95f * 1280, 0.05f * 720), Vec2(10, 700), Vec2(640, 360)})
    {
        arrow.setScreenPosition(p);
        EXPECT_NEAR(arrow.screenPosition().x, p.x, 1e-2f);
        EXPECT_NEAR(arrow.screenPosition().y, p.y, 1e-2f);
    }
}
} // namespace
} // namespace bt

#include "engine/ui/ScreenScale.h"

namespace bt
{
namespace
{
TEST_F(RectTransformTest, UnderAScreenScalerSizesAndMarginsAreReferencePixelsOfA720LineScreen)
{
    RectTransform& root = widget("UI");
    root.anchorMin = Vec2(0, 0);
    root.anchorMax = Vec2(1, 1);
    root.sizeDelta = Vec2(0, 0);
    RectTransform& button = widget("Fire", &root);
    button.anchorMin = button.anchorMax = Vec2(1, 0);
    button.anchoredPosition = Vec2(-110, 130);
    button.sizeDelta = Vec2(150, 150);
    root.object().addComponent<ScreenScaler>();
    struct Case
    {
        int w, h;
        float k;
    };
    for (const Case c : {Case{1280, 720, 1.0f}, Case{2400, 1080, 1.5f}, Case{800, 600, 600.0f / 720.0f}})
    {
        Screen::setSize(c.w, c.h);
        // The factor k is the screen height over 720. At 2400 x 1080 it is 1.5, so the button
        // starts at x = 2400 - 185 * 1.5 = 2122.5 and y = 55 * 1.5 = 82.5 and is 225 pixels wide.
        // The 75 is half of its size, as the pivot is in the centre.
        expectRect(button.screenRect(), Rect{c.w - (110 + 75) * c.k, (130 - 75) * c.k, 150 * c.k, 150 * c.k});
        EXPECT_GE(button.screenRect().width, 0.12f * std::min(c.w, c.h)) << c.w << "x" << c.h;
        // Dragging it somewhere (the layout editor) stores reference pixels.
        button.setScreenPosition(Vec2(c.w * 0.5f, c.h * 0.5f));
        EXPECT_NEAR(button.screenPosition().x, c.w * 0.5f, 1e-2f);
        // Dragging has overwritten the position, and the next screen size expects the original
        // one.
        button.anchoredPosition = Vec2(-110, 130);
    }
    root.object().getComponent<ScreenScaler>()->setEnabled(false);
    Screen::setSize(2400, 1080);
    // The factor for this screen would be 1.5, so a scaler still at work would give 225.
    EXPECT_FLOAT_EQ(button.screenRect().width, 150.0f) << "without the scaler, plain pixels";
}
} // namespace
} // namespace bt
