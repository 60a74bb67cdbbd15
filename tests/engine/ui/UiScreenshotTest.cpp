#include "tests/support/SceneFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestDisplay.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace bt::test
{
// Writes a label in the overlay pass, top-left pixels.
class GetInPrompt : public Component
{
    BT_COMPONENT(GetInPrompt, Component)
public:
    void onOverlay() override { Overlay::label({20, 20, 300, 40}, "Press F", {32, Color{1, 1, 0, 1}}); }
};
BT_REGISTER_COMPONENT(GetInPrompt)

// Fills the left half of the screen with yellow in the overlay pass, as a HUD would draw.
class YellowHud : public Component
{
    BT_COMPONENT(YellowHud, Component)
public:
    void onOverlay() override
    {
        Overlay::rect({0, 0, static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height())},
                      Color{1, 1, 0, 1});
    }
};
BT_REGISTER_COMPONENT(YellowHud)

namespace
{
constexpr int W = 320;
constexpr int H = 240;

// A lit ground, a red box, a camera and light, a white text label on a black panel in the lower
// left, and an overlay prompt at the top left.
const char* SCENE = R"({"objects": [
  {"name": "Ground", "scale": [4, 1, 4],
   "components": [{"type": "MeshRenderer", "mesh": "Plane", "color": [0.3, 0.6, 0.3]}]},
  {"name": "Box", "position": [0, 0.5, 5], "components": [{"type": "MeshRenderer", "color": [0.9, 0.1, 0.1]}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "ambient": [0.5, 0.5, 0.5]}]},
  {"name": "Camera", "position": [0, 2, -1], "rotation": [15, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "Prompt", "components": [{"type": "GetInPrompt"}]},
  {"name": "UI", "children": [
    {"name": "Score", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [10, 10], "sizeDelta": [140, 40]},
      {"type": "Text", "text": "SCORE 42", "fontSize": 28, "color": [1, 1, 1], "alignment": "MiddleCenter"},
      {"type": "Image", "color": [0, 0, 0, 1]}]}]}]})";

class UiScreenshotTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        display = test::openTestDisplay(*world, W, H, whyNot);
        if (!display)
        {
            GTEST_SKIP() << whyNot;
        }
    }

    // Share of pixels in a rectangle (bottom-left origin) brighter than `level` in every channel
    // it asks for.
    float share(Rect r, bool (*test)(Color))
    {
        int hits = 0;
        int total = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); y += 2)
        {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); x += 2)
            {
                hits += test(display->readPixel(x, y)) ? 1 : 0;
                ++total;
            }
        }
        return total ? static_cast<float>(hits) / static_cast<float>(total) : 0.0f;
    }

    Display* display = nullptr;
};

bool white(Color c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
bool black(Color c) { return c.r < 0.1f && c.g < 0.1f && c.b < 0.1f; }
bool yellow(Color c) { return c.r > 0.8f && c.g > 0.8f && c.b < 0.2f; }

TEST_F(UiScreenshotTest, TheBoxTheLabelAndTheOverlayPromptAreWhereTheyMustBe)
{
    load(SCENE);
    step();
    const Vec3 box = Camera::main()->worldToScreenPoint({0, 0.5f, 5});
    const Color c = display->readPixel(static_cast<int>(box.x), static_cast<int>(box.y));
    EXPECT_GT(c.r, 0.5f);
    EXPECT_LT(c.g, 0.2f);
    EXPECT_LT(c.b, 0.2f);

    // The label: white letters drawn over its black panel, nothing of them outside it.
    const Rect label{10, 10, 140, 40};
    const float letters = share(label, white);
    EXPECT_GT(letters, 0.05f);
    EXPECT_LT(letters, 0.6f);
    EXPECT_GT(share(label, black), 0.3f);
    EXPECT_EQ(share({160, 10, 60, 40}, white), 0.0f);
    // Centred: letters in the middle band, none in the first and last few pixels.
    EXPECT_EQ(share({10, 10, 6, 40}, white), 0.0f);
    EXPECT_GT(share({60, 20, 40, 20}, white), 0.05f);

    // The overlay prompt: yellow text in (20, 20)-(320, 60) from the top left.
    EXPECT_GT(share({20, H - 60.0f, 120, 40}, yellow), 0.03f);
    EXPECT_EQ(share({20, 0, 120, 100}, yellow), 0.0f);

    if (const char* keep = std::getenv("BT_KEEP_SCREENSHOT"))
    {
        display->saveScreenshot(keep);
    }
}

TEST_F(UiScreenshotTest, AWidgetTurnedAQuarterTurnIsDrawnTurned)
{
    load(R"({"objects": [{"name": "Arrow", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [100, 10], "angle": 90},
      {"type": "Image", "color": [1, 1, 1, 1]}]}]})");
    step();
    EXPECT_GT(share({W / 2.0f - 2, H / 2.0f - 40, 4, 80}, white), 0.9f); // now tall
    EXPECT_EQ(share({W / 2.0f + 20, H / 2.0f - 2, 20, 4}, white), 0.0f);  // no longer wide
}
TEST_F(UiScreenshotTest, AMenuOverTheWholeScreenCoversTheHudAndSmallerWidgetsDoNot)
{
    // A small black badge before the menu, the menu (a full-screen blue panel) and a white button
    // on it, and a HUD drawing yellow over the left half in the overlay pass.
    load(R"({"objects": [
      {"name": "Hud", "components": [{"type": "YellowHud"}]},
      {"name": "UI", "children": [
        {"name": "Badge", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [10, 10], "sizeDelta": [40, 40]}, {"type": "Image", "color": [0, 0, 0, 1]}]},
        {"name": "Menu", "active": false, "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Panel", "color": [0, 0, 1, 1]}],
         "children": [{"name": "Button", "components": [
           {"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [60, 40]},
           {"type": "Image", "color": [1, 1, 1, 1]}]}]}]}]})");
    step();
    EXPECT_GT(share({10, 10, 40, 40}, yellow), 0.9f) << "the HUD is over a widget smaller than the screen";
    object("/UI/Menu").setActive(true);
    step();
    auto blue = [](Color c) { return c.b > 0.8f && c.r < 0.2f && c.g < 0.2f; };
    EXPECT_GT(share({10, 10, 40, 40}, blue), 0.9f) << "the menu covers the HUD";
    EXPECT_GT(share({W / 2.0f - 25, H / 2.0f - 15, 50, 30}, white), 0.9f) << "and its button is on it";
    EXPECT_EQ(share({0, 0, W, H}, yellow), 0.0f);
}
} // namespace
} // namespace bt::test
