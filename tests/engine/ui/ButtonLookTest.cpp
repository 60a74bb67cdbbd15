#include "tests/support/SceneFixture.h"

#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/support/TestDisplay.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
constexpr int W = 320;
constexpr int H = 240;
// The button: 200 x 80 in the middle of the screen, its left edge at x 60,, y 80..160.
constexpr int LEFT = 60, BOTTOM = 80, TOP = 160;

// A pill-shaped green button with a white rim on a black screen.
const char* SCENE = R"({"objects": [{"name": "Play", "components": [
  {"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [200, 80]},
  {"type": "Image", "color": [0.2, 0.6, 0.3, 1], "cornerRadius": 0.5, "outlineColor": [1, 1, 1, 0.6],
   "outlineWidth": 0.08},
  {"type": "Button"}]}]})";

class ButtonLookTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        display = openTestDisplay(*world, W, H, whyNot);
        if (!display)
        {
            GTEST_SKIP() << whyNot;
        }
        load(SCENE);
        step();
    }
    Color at(int x, int y) { return display->readPixel(x, y); }
    Display* display = nullptr;
};

TEST_F(ButtonLookTest, APillButtonHasRoundCornersAFaceAndALighterRim)
{
    const Color corner = at(LEFT + 2, BOTTOM + 2);
    EXPECT_LT(corner.r + corner.g + corner.b, 0.1f) << "the corner is cut away: the screen shows";
    const Color face = at(W / 2, H / 2);
    EXPECT_NEAR(face.g, 0.6f, 0.05f);
    EXPECT_NEAR(face.r, 0.2f, 0.05f);
    const Color rim = at(W / 2, TOP - 2);
    EXPECT_GT(rim.r, 0.5f) << "the rim is light";
    // The rounding reaches the middle of the short sides: a pill, not a rectangle with nicked corners.
    const Color side = at(LEFT + 4, H / 2);
    EXPECT_GT(side.r, 0.5f) << "the rim runs round the end";
    EXPECT_LT(at(LEFT + 4, BOTTOM + 10).g, 0.1f);
}

TEST_F(ButtonLookTest, APressShowsTheFaceDarkerAndTheRimFullThenTheButtonComesBack)
{
    const Color before = at(W / 2, H / 2);
    const Color rimBefore = at(W / 2, TOP - 2);
    component<Button>("/Play").press();
    step();
    const Color pressed = at(W / 2, H / 2);
    EXPECT_LT(pressed.g, before.g - 0.12f) << "the pressed face reads darker";
    EXPECT_GT(at(W / 2, TOP - 2).r, rimBefore.r + 0.1f) << "the rim lights up";
    step(20); // a third of a second
    EXPECT_NEAR(at(W / 2, H / 2).g, before.g, 0.02f);
}

TEST_F(ButtonLookTest, AnIconSitsAtTheLeftOrInTheMiddleAndDimsWithTheButton)
{
    Image& image = component<Image>("/Play");
    image.icon.data = Texture::solid(4, 4, Color{1, 1, 0, 1});
    image.iconSize = 0.5f; // 40 px, 20 px in from the left edge
    step();
    const auto yellow = [](Color c) { return c.r > 0.8f && c.g > 0.8f && c.b < 0.3f; };
    EXPECT_TRUE(yellow(at(LEFT + 40, H / 2)));
    EXPECT_FALSE(yellow(at(W / 2, H / 2)));
    image.iconCentred = true;
    step();
    EXPECT_TRUE(yellow(at(W / 2, H / 2)));
    EXPECT_FALSE(yellow(at(LEFT + 40, H / 2)));
    component<Button>("/Play").setInteractable(false);
    step();
    EXPECT_FALSE(yellow(at(W / 2, H / 2))) << "a button that cannot be pressed dims its icon too";
}
} // namespace
} // namespace bt::test
