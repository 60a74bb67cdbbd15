#include "game/options/TouchLayout.h"

#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "kits/input/InputKit.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// The Fire button's centre sits at (1170, 130) on a 1280x720 screen.
const char* SCENE = R"({"objects": [{"name": "UI", "components": [{"type": "ScreenScaler"}], "children": [
  {"name": "Controls", "components": [
     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     {"type": "TouchLayout"}], "children": [
     {"name": "Fire", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
        "anchoredPosition": [-110, 130], "sizeDelta": [150, 150]}, {"type": "OnScreenButton", "buttonName": "Fire"}]}]}]}]})";

class TouchLayoutTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        bt::SavedSettings::open(":memory:");
        bt::Screen::setSize(1280, 720);
        load(SCENE);
        step();
    }
    void TearDown() override { bt::SavedSettings::close(); }
    void reload()
    {
        world.reset();
        world = std::make_unique<bt::World>();
        load(SCENE);
        step();
    }
    void play(const std::string& text)
    {
        std::string error;
        auto s = bt::InputScript::parse(text, error);
        ASSERT_TRUE(s) << error;
        bt::Input::playScript(*s);
        step(6);
    }
    bt::RectTransform& fire() { return component<bt::RectTransform>("/UI/Controls/Fire"); }
    TouchLayout& layout() { return component<TouchLayout>("/UI/Controls"); }
};

TEST_F(TouchLayoutTest, DraggedAndResizedButtonsAreKeptRestoredAndResetAndNoShotIsFiredMeanwhile)
{
    layout().OnBtnEdit();
    // Drag from the centre 100 px left; then grab near the rim (60 px right of the centre) and pull outward.
    play("1 touch 0 1170 130\n2 touch 0 1120 130\n3 touch 0 1070 130\n");
    EXPECT_FLOAT_EQ(fire().anchoredPosition.x, -210.0f);
    play("1 touch 0 1130 130\n2 touch 0 1150 130\n");
    EXPECT_FLOAT_EQ(fire().sizeDelta.x, 190.0f) << "20 px outward on each side";
    EXPECT_FLOAT_EQ(fire().sizeDelta.y, 190.0f);
    EXPECT_FALSE(bt::InputKit::getButton("Fire"));
    layout().OnBtnDone();

    reload();
    EXPECT_FLOAT_EQ(fire().anchoredPosition.x, -210.0f) << "restored at the next load";
    EXPECT_FLOAT_EQ(fire().sizeDelta.x, 190.0f);
    layout().OnBtnReset();
    EXPECT_FLOAT_EQ(fire().anchoredPosition.x, -110.0f);
    EXPECT_FLOAT_EQ(fire().sizeDelta.x, 150.0f);
    reload();
    EXPECT_FLOAT_EQ(fire().anchoredPosition.x, -110.0f) << "the reset is kept too";
}

TEST_F(TouchLayoutTest, ANonsenseStoredPlaceFallsBackToTheDesignersWithALogLine)
{
    for (const char* stored : {"", "1 2 3", "0 0 0 0", "nan 0 150 150", "0 0 150 150 extra", "0 0 99999 150"})
    {
        bt::SavedSettings::setString(TouchLayout::KEY_PREFIX + "Fire", stored);
        bt::LogCapture log;
        reload();
        EXPECT_FLOAT_EQ(fire().anchoredPosition.x, -110.0f) << stored;
        EXPECT_FLOAT_EQ(fire().sizeDelta.x, 150.0f) << stored;
        EXPECT_TRUE(log.contains("Options.Layout.Fire")) << stored << ": " << log.text();
    }
}
} // namespace
} // namespace game
