/*
 * Scripted fingers and mouse presses are fed to a small scene of on-screen controls, and the tests
 * read back what a game would see: axes and buttons by name, or clicks on an interface button. The
 * fixture sets the screen size, loads the scene and turns script text into played input; step()
 * then advances the frames. Script frame numbers count from the moment a script is played, so
 * expected values depend on the number of steps between playing and checking.
 */
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "kits/input/InputKit.h"
#include "kits/input/InputKitSystem.h"
#include "kits/input/OnScreenButton.h"
#include "kits/input/OnScreenStick.h"
#include "kits/input/TouchPad.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace bt::test
{
namespace
{
// Receives the Pause button's click. The scene text finds it by type name and its method by the
// string "Clicked", so both must match the Button's target and handler for a click to arrive.
class ClickCounter : public Component
{
    BT_COMPONENT(ClickCounter, Component)
public:
    int clicks = 0;
    static void describe(TypeBuilder<ClickCounter>& t) { t.method("Clicked", &ClickCounter::clicked); }
    void clicked() { ++clicks; }
};
BT_REGISTER_COMPONENT(ClickCounter)

// A 1280 x 720 screen with, from the bottom left: a move stick over (50..250, 50..250), a look pad
// over the right half, a Jump button over (1100..1200, 50..150) on top of the pad, and a pause
// button at the top left.
const char* CONTROLS = R"({"objects": [
    {"name": "Counter", "components": [{"type": "ClickCounter"}]},
    {"name": "Stick", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [150, 150],
         "sizeDelta": [200, 200]},
        {"type": "OnScreenStick", "radius": 100, "deadZone": 0.1}]},
    {"name": "Pad", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "pivot": [0, 0],
         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
        {"type": "TouchPad", "sensitivity": 0.1}]},
    {"name": "Jump", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [1150, 100],
         "sizeDelta": [100, 100]},
        {"type": "OnScreenButton", "buttonName": "Jump"}]},
    {"name": "Pause", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [60, -60],
         "sizeDelta": [100, 100]},
        {"type": "Button", "target": "/Counter:ClickCounter", "handler": "Clicked"}]}
]})";

class OnScreenControls : public SceneFixture
{
protected:
    OnScreenControls()
    {
        Screen::setSize(1280, 720);
        load(CONTROLS);
    }
    // ASSERT_TRUE returns from this helper alone, so after a parse error the test is marked failed
    // but its body carries on without the new script. The return also keeps *s from being read
    // when empty.
    void play(const std::string& text)
    {
        std::string error;
        auto s = InputScript::parse(text, error);
        ASSERT_TRUE(s) << error;
        Input::playScript(*s);
    }
    int clicks() { return component<ClickCounter>("/Counter").clicks; }
};

TEST_F(OnScreenControls, TheStickTiltsWithTheFingerKeepsItWhenItSlidesOffAndCentresOnRelease)
{
    // Frame 1: inside the dead zone. 2: half way right. 3: far up, off the stick. 4: lifted.
    play("1 touch 0 155 150\n2 touch 0 205 150\n3 touch 0 150 600\n");
    OnScreenStick& stick = component<OnScreenStick>("/Stick");
    step();
    EXPECT_TRUE(stick.claimed());
    EXPECT_EQ(InputKit::getAxis("Horizontal"), 0.0f);
    step();
    // 55 pixels of a radius of 100 give 0.55. The range above the dead zone is stretched back to
    // 0..1, so the axis reads 0.45 / 0.9 = 0.5.
    EXPECT_NEAR(InputKit::getAxis("Horizontal"), (0.55f - 0.1f) / 0.9f, 1e-5f);
    EXPECT_EQ(InputKit::getAxis("Vertical"), 0.0f);
    step();
    EXPECT_NEAR(InputKit::getAxis("Vertical"), 1.0f, 1e-5f) << "full tilt past the rim, finger still owned";
    EXPECT_EQ(InputKit::getAxis("CnMouse Y"), 0.0f) << "the pad under the finger does not take it over";
    step();
    EXPECT_FALSE(stick.claimed());
    EXPECT_EQ(InputKit::getAxis("Vertical"), 0.0f);
}

TEST_F(OnScreenControls, ADynamicStickCentresWhereTheFingerLands)
{
    component<OnScreenStick>("/Stick").dynamic = true;
    play("1 touch 0 60 60\n2 touch 0 60 110\n");
    // The landing point y = 60 becomes the centre, so the move to 110 is a tilt of 50 / 100 = 0.5,
    // or 0.444 after the dead zone. Measured from the fixed centre at 150 it would be negative.
    step(2);
    EXPECT_NEAR(InputKit::getAxis("Vertical"), (0.5f - 0.1f) / 0.9f, 1e-5f);
}

TEST_F(OnScreenControls, DraggingOnTheLookPadGivesPerFrameDeltas)
{
    // Three frames make two moves of 20 by 10 pixels; times the sensitivity of 0.1 that is 2 and 1
    // per frame.
    play("1-3 touch 1 800 300 > 840 320\n");
    step();
    EXPECT_EQ(InputKit::getAxis("CnMouse X"), 0.0f) << "no movement in the frame the finger lands";
    step();
    EXPECT_FLOAT_EQ(InputKit::getAxis("CnMouse X"), 2.0f);
    EXPECT_FLOAT_EQ(InputKit::getAxis("CnMouse Y"), 1.0f);
    step(2);
    EXPECT_EQ(InputKit::getAxis("CnMouse X"), 0.0f);
    EXPECT_FALSE(component<TouchPad>("/Pad").claimed());
}

TEST_F(OnScreenControls, TheMouseDraggingThePadIsNotCountedTwice)
{
    // On desktop the left button is a finger: a drag on the pad moves the view once, by the pad.
    play("1-3 mousebutton left\n1-3 mouse 800 300 > 840 300\n");
    step(2);
    EXPECT_FLOAT_EQ(InputKit::getAxis("CnMouse X"), 2.0f);
    EXPECT_FALSE(InputKit::getButton("Fire")) << "a press on a control is not a shot";
}

TEST_F(OnScreenControls, TheOnScreenButtonHoldsItsNameWhileTheFingerStaysDown)
{
    // The finger is on Jump in frame 2 and at x = 600, off it, in frame 3, so the H shows that
    // sliding off does not release the button. Down and up are asked before held, so a press frame
    // is written as D even if the button also reads as held.
    play("2-3 touch 2 1150 100 > 600 100\n");
    std::string seen;
    for (int frame = 1; frame <= 5; ++frame)
    {
        step();
        seen += InputKit::getButtonDown("Jump") ? "D"
                : InputKit::getButtonUp("Jump") ? "U"
                : InputKit::getButton("Jump")   ? "H"
                                                : ".";
    }
    EXPECT_EQ(seen, ".DHU.");
    EXPECT_EQ(InputKit::getAxis("CnMouse X"), 0.0f);
}

TEST_F(OnScreenControls, AnInterfaceButtonIsPressedWhenTheFingerIsLiftedOverIt)
{
    InputKit::find()->setPressesUiButtons(true);
    // Pause sits at (10..110, 610..710).
    play("1-2 touch 0 60 660\n"           // tap: pressed on lift
         "5-6 touch 0 60 660 > 400 400\n" // slid off before lifting: no press
         "9-10 mousebutton left\n9-10 mouse 60 660\n");
    // The click comes in frame 3, once the tap has ended. Four more steps reach frame 7, just
    // after the slid finger lifts, and the loop covers frames 8 to 11 with the mouse click.
    step(3);
    EXPECT_EQ(clicks(), 1);
    step(4);
    EXPECT_EQ(clicks(), 1);
    for (int i = 0; i < 4; ++i)
    {
        step();
        EXPECT_FALSE(InputKit::getButton("Fire")) << "a click on the interface does not fire";
    }
    EXPECT_EQ(clicks(), 2);

    component<Button>("/Pause").interactable = false;
    play("1 touch 0 60 660\n");
    step(3);
    EXPECT_EQ(clicks(), 2);
}

TEST_F(OnScreenControls, InterfaceButtonsAreLeftToTheAppUnlessAskedAndClicksOnThemStillDoNotFire)
{
    play("1-2 touch 0 60 660\n4-5 mousebutton left\n4-5 mouse 60 660\n");
    for (int i = 0; i < 6; ++i)
    {
        step();
        EXPECT_FALSE(InputKit::getButton("Fire"));
    }
    EXPECT_EQ(clicks(), 0);
}

TEST_F(OnScreenControls, SwitchingAControlOffMidPressReleasesItsFinger)
{
    play("1-5 touch 2 1150 100\n");
    step(2);
    EXPECT_TRUE(InputKit::getButton("Jump"));
    // The finger stays down until frame 5, so the release in frame 3 comes from switching off
    // alone, and in frame 4 the same finger is still on the button.
    object("/Jump").setActive(false);
    step();
    EXPECT_TRUE(InputKit::getButtonUp("Jump"));
    object("/Jump").setActive(true);
    step();
    EXPECT_FALSE(InputKit::getButton("Jump")) << "the old finger does not come back to it";
    EXPECT_EQ(InputKit::getAxis("CnMouse X"), 0.0f);
}
} // namespace
} // namespace bt::test

namespace bt::test
{
namespace
{
TEST_F(OnScreenControls, OnADesktopTheControlsStayUnseenButWorkingUntilAFingerTouchesTheScreen)
{
    ASSERT_FALSE(Input::touchScreenPresent()); // the test machine has none
    EXPECT_FALSE(InputKit::controlsShown());
    play("1-2 mousebutton left\n1-2 mouse 1150 100\n");
    step();
    EXPECT_TRUE(InputKit::getButton("Jump")) << "the mouse still works the unseen button";
    step(3);
    EXPECT_FALSE(InputKit::controlsShown()) << "the mouse is no finger";
    play("1 touch 0 640 360\n");
    step(2);
    EXPECT_TRUE(InputKit::controlsShown());
}

TEST_F(OnScreenControls, ADynamicStickCentresWhereTheThumbLandsAndTiltsByItsBaseSize)
{
    OnScreenStick& stick = component<OnScreenStick>("/Stick");
    stick.dynamic = true;
    // A radius of zero hands the travel over to baseSize: half of 80 is 40 pixels, so moving 20 is
    // a tilt of 0.5. Half the 200 pixel zone would have given 0.2.
    stick.radius = 0.0f;
    stick.baseSize = 80.0f; // 40 pixels of travel, whatever the zone's size
    play("1 touch 0 100 100\n2-3 touch 0 120 100\n");
    step(2);
    EXPECT_NEAR(InputKit::getAxis("Horizontal"), (0.5f - 0.1f) / 0.9f, 1e-5f)
        << "half the travel from the landing point";
    EXPECT_EQ(InputKit::getAxis("Vertical"), 0.0f);
}
} // namespace
} // namespace bt::test
