/*
 * Checks the editor with which a player drags and resizes the on-screen controls, on foot and in
 * the car. Scripted touches move the controls between OnBtnEdit() and OnBtnDone(); a reload then
 * builds a new world on the same settings store to show what was kept. The editor has two pages,
 * and moving or resetting acts on the one that is open. Pixel positions hold for the 1280x720
 * screen set in SetUp.
 */
#include "game/options/TouchLayout.h"

#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kits/input/InputKit.h"
#include "kits/vehicle/VehicleDashboard.h"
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
     {"type": "TouchLayout", "pageLabel": "/UI/Page:Text"}], "children": [
     {"name": "Fire", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
        "anchoredPosition": [-110, 130], "sizeDelta": [150, 150]}, {"type": "OnScreenButton", "buttonName": "Fire"}]}]},
  {"name": "Page", "components": [{"type": "Text"}]}]},
  {"name": "Dashboard", "active": false, "components": [{"type": "VehicleDashboard", "alwaysShowTouchControls": true}]}]})";

class TouchLayoutTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        bt::SavedSettings::open(":memory:");
        // Set before the scene loads, because the anchors and the scripted touches are worked out
        // for this size.
        bt::Screen::setSize(1280, 720);
        load(SCENE);
        step();
    }
    void TearDown() override { bt::SavedSettings::close(); }
    // Builds a new world while the settings stay open, so a moved control can come back only from
    // the store. References into the old world are dead afterwards.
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
        // Six frames outlast the short drags, so the finger is up again on return and the next
        // script starts a new touch.
        step(6);
    }
    // Looked up on each call, because reload() replaces the object.
    bt::RectTransform& fire() { return component<bt::RectTransform>("/UI/Controls/Fire"); }
    TouchLayout& layout() { return component<TouchLayout>("/UI/Controls"); }
};

TEST_F(TouchLayoutTest, DraggedAndResizedButtonsAreKeptRestoredAndResetAndNoShotIsFiredMeanwhile)
{
    layout().OnBtnEdit();
    // Drag from the centre 100 px left; then grab near the rim (60 px right of the centre) and pull outward.
    play("1 touch 0 1170 130\n2 touch 0 1120 130\n3 touch 0 1070 130\n");
    // The centre starts 110 px from the right edge, and the finger travels 100 px further left:
    // -110 - 100 = -210.
    EXPECT_FLOAT_EQ(fire().anchoredPosition.x, -210.0f);
    // The centre is now at x = 1070 and the half width is 75, so a touch at 1130 lands 60 px out,
    // near the rim, and resizes instead of moving. Pulled 20 px outward, the size becomes 150 + 2
    // x 20 = 190.
    play("1 touch 0 1130 130\n2 touch 0 1150 130\n");
    EXPECT_FLOAT_EQ(fire().sizeDelta.x, 190.0f) << "20 px outward on each side";
    EXPECT_FLOAT_EQ(fire().sizeDelta.y, 190.0f);
    EXPECT_FALSE(bt::InputKit::getButton("Fire"));
    layout().OnBtnDone();

    reload();
    EXPECT_FLOAT_EQ(fire().anchoredPosition.x, -210.0f) << "restored at the next load";
    EXPECT_FLOAT_EQ(fire().sizeDelta.x, 190.0f);
    // Works without opening the editor, and moves the button at once as well as changing what is
    // stored.
    layout().OnBtnReset();
    EXPECT_FLOAT_EQ(fire().anchoredPosition.x, -110.0f);
    EXPECT_FLOAT_EQ(fire().sizeDelta.x, 150.0f);
    reload();
    EXPECT_FLOAT_EQ(fire().anchoredPosition.x, -110.0f) << "the reset is kept too";
}

TEST_F(TouchLayoutTest, TheDrivingPanelsPedalsAreMovedKeptRestoredAndResetOnTheirOwnPage)
{
    using Dash = bt::VehicleDashboard;
    // Both helpers search the scene on every call, since the test reloads the world in between.
    auto dash = [this]() -> Dash& { return component<Dash>("/Dashboard"); };
    auto page = [this] { return component<bt::Text>("/UI/Page").text; };
    layout().OnBtnEdit();
    // The label names the page the button leads to, not the open one: with the on-foot page open
    // it offers the driving controls.
    EXPECT_EQ(page(), "Driving controls");
    layout().OnBtnPage();
    EXPECT_EQ(page(), "On-foot controls");
    EXPECT_FALSE(object("/UI/Controls/Fire").activeSelf()) << "the on-foot controls are put away meanwhile";
    // The gas pedal's centre is 89 px from the right edge and 108.5 px up; drag it 100 px left and up.
    const bt::Vec2 gas = Dash::controlRect(Dash::THROTTLE, 1280, 720).center();
    ASSERT_FLOAT_EQ(gas.x, 1191.0f);
    // controlRect() counts y from the top and touches count it from the bottom, so the centre at
    // 611.5 is touched at 720 - 611.5 = 108.5.
    ASSERT_FLOAT_EQ(720.0f - gas.y, 108.5f);
    play("1 touch 0 1191 108.5\n2 touch 0 1141 158.5\n3 touch 0 1091 208.5\n");
    // The offset runs from the bottom right corner to the pedal's centre: -89 - 100 = -189 across
    // and 108.5 + 100 = 208.5 up.
    EXPECT_FLOAT_EQ(dash().placement(Dash::THROTTLE).offset.x, -189.0f);
    EXPECT_FLOAT_EQ(dash().placement(Dash::THROTTLE).offset.y, 208.5f);
    EXPECT_FLOAT_EQ(fire().anchoredPosition.x, -110.0f) << "the on-foot page is left alone";
    layout().OnBtnDone();
    EXPECT_TRUE(object("/UI/Controls/Fire").activeSelf()) << "and back when done";

    reload();
    EXPECT_FLOAT_EQ(dash().placement(Dash::THROTTLE).offset.x, -189.0f) << "restored at the next load";
    // The brake was not dragged, so it must still sit at its designed place.
    EXPECT_FLOAT_EQ(dash().placedRect(Dash::BRAKE, 1280, 720).x, Dash::controlRect(Dash::BRAKE, 1280, 720).x);
    // Driving, the pedal works where the player put it.
    object("/Dashboard").setActive(true);
    // The touch lasts ten frames and play() steps six, so the finger is still down when the pedal
    // is asked.
    play("1-10 touch 0 1091 208.5\n");
    EXPECT_TRUE(dash().held(Dash::THROTTLE));
    // Put away again so that the editor opens on the on-foot page; with the dashboard active it
    // would open on the driving page, and OnBtnPage() would lead away from the pedals.
    object("/Dashboard").setActive(false);

    layout().OnBtnEdit();
    layout().OnBtnPage();
    layout().OnBtnReset();
    EXPECT_FLOAT_EQ(dash().placement(Dash::THROTTLE).offset.x, -89.0f);
    layout().OnBtnDone();
    reload();
    EXPECT_FLOAT_EQ(dash().placement(Dash::THROTTLE).offset.x, -89.0f) << "the reset is kept too";
}

TEST_F(TouchLayoutTest, WhileDrivingTheEditorStartsOnTheDrivingPageAndShowsTheHiddenOnFootControlsOnTheirs)
{
    // The editor on the UI root, the on-foot controls hidden by the game (the player is in a car).
    world.reset();
    world = std::make_unique<bt::World>();
    std::string scene = SCENE;
    auto swap = [&scene](const std::string& from, const std::string& to)
    {
        // A pattern that no longer matches SCENE would leave the scene unchanged, and the test
        // would then check the wrong arrangement, so it fails here instead.
        ASSERT_NE(scene.find(from), std::string::npos) << from;
        scene.replace(scene.find(from), from.size(), to);
    };
    swap(R"({"type": "TouchLayout", "pageLabel": "/UI/Page:Text"})", R"({"type": "Text"})");
    swap(R"({"type": "ScreenScaler"})", R"({"type": "ScreenScaler"}, {"type": "TouchLayout",
        "controls": "/UI/Controls", "pageLabel": "/UI/Page:Text"})");
    load(scene);
    // Both states are set before the first frame, so the editor finds the player already driving.
    object("/UI/Controls").setActive(false);
    object("/Dashboard").setActive(true);
    step();
    TouchLayout& editor = component<TouchLayout>("/UI");
    editor.OnBtnEdit();
    EXPECT_TRUE(editor.drivingPage);
    EXPECT_FALSE(object("/UI/Controls").activeSelf());
    editor.OnBtnPage();
    EXPECT_TRUE(object("/UI/Controls").activeSelf()) << "shown to be laid out";
    play("1 touch 0 1170 130\n2 touch 0 1120 130\n3 touch 0 1070 130\n");
    EXPECT_FLOAT_EQ(fire().anchoredPosition.x, -210.0f);
    editor.OnBtnDone();
    // Done brings back the state from before the editing instead of simply showing the controls.
    EXPECT_FALSE(object("/UI/Controls").activeSelf()) << "hidden again for the drive";
    // Editing keeps touches from the game; without this release the player could not drive on.
    EXPECT_FALSE(bt::InputKit::gameInputBlocked());
}

TEST_F(TouchLayoutTest, ANonsenseStoredPlaceFallsBackToTheDesignersWithALogLine)
{
    // A place is four numbers, position and then size. The cases are nothing at all, a number too
    // few, a size of zero, a value that is no number, text after the end, and a width far too
    // large.
    for (const char* stored : {"", "1 2 3", "0 0 0 0", "nan 0 150 150", "0 0 150 150 extra", "0 0 99999 150"})
    {
        bt::SavedSettings::setString(TouchLayout::KEY_PREFIX + "Fire", stored);
        // Opened before the reload, because the stored place is read while the scene comes up.
        bt::LogCapture log;
        reload();
        EXPECT_FLOAT_EQ(fire().anchoredPosition.x, -110.0f) << stored;
        EXPECT_FLOAT_EQ(fire().sizeDelta.x, 150.0f) << stored;
        EXPECT_TRUE(log.contains("Options.Layout.Fire")) << stored << ": " << log.text();
    }
}
} // namespace
} // namespace game
