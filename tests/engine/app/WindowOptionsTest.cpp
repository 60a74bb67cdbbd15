// The options menu resizing the game's window: here because it draws (the app tests render
// offscreen), though the menu is the game's.
#include "engine/core/SavedSettings.h"
#include "engine/render/Display.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "game/common/GameOptions.h"
#include "game/options/OptionsMenu.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TestDisplay.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
class WindowOptionsTest : public bt::test::SceneFixture
{
protected:
    // The store lives in memory, so the options chosen here never reach a settings file on disk.
    void SetUp() override { bt::SavedSettings::open(":memory:"); }
    void TearDown() override
    {
        // The world goes first, so that no component is left when the store closes. The screen
        // size belongs to the process and is put back last.
        world.reset();
        bt::SavedSettings::close();
        bt::Screen::setSize(1280, 720);
    }
};

TEST_F(WindowOptionsTest, TheWindowTakesTheChosenSizeAndFullscreenAtOnce)
{
    std::string whyNot;
    // The window starts small so that the size picked by the button can be told from the old one
    // by being wider.
    bt::Display* display = bt::test::openTestDisplay(*world, 320, 240, whyNot);
    if (!display)
    {
        GTEST_SKIP() << whyNot;
    }
    load(R"({"objects": [
      {"name": "Window", "components": [{"type": "Text"}]},
      {"name": "Full", "components": [{"type": "Text"}]},
      {"name": "Menu", "components": [{"type": "OptionsMenu", "resolutionLabel": "/Window:Text",
        "fullscreenLabel": "/Full:Text"}]}]})");
    step();
    EXPECT_EQ(component<bt::Text>("/Window").text, "Window: 320x240") << "the window as it is";
    OptionsMenu& menu = component<OptionsMenu>("/Menu");
    menu.OnBtnResolution();
    ASSERT_TRUE(GameOptions::resolution().has_value());
    // The size is read back and not written into the test, as the test only requires it to be
    // wider than 320. A choice of 640 x 480, for instance, must give the label "Window: 640x480".
    const ScreenResolution chosen = *GameOptions::resolution();
    EXPECT_GT(chosen.width, 320);
    EXPECT_EQ(display->width(), chosen.width) << "the picture follows at once";
    EXPECT_EQ(display->height(), chosen.height);
    EXPECT_EQ(bt::Screen::width(), chosen.width) << "and the layout with it";
    EXPECT_EQ(component<bt::Text>("/Window").text,
              "Window: " + std::to_string(chosen.width) + "x" + std::to_string(chosen.height));
    menu.OnBtnFullscreen();
    EXPECT_TRUE(GameOptions::fullscreen());
    // The label is compared with what the window really does. Where fullscreen is not granted, the
    // option stays on while the label says off.
    EXPECT_EQ(component<bt::Text>("/Full").text, std::string("Fullscreen: ") + (display->fullscreen() ? "on" : "off"));
    menu.OnBtnFullscreen();
    EXPECT_FALSE(GameOptions::fullscreen());
    EXPECT_FALSE(display->fullscreen());
    EXPECT_EQ(component<bt::Text>("/Full").text, "Fullscreen: off");
    step(); // draws at the new size
}
} // namespace
} // namespace game
