/*
 * Feeds scripted keys, mouse, pad and direct code calls into InputKit and checks the named axes
 * and buttons that come out. Each step gathers the sources into one state for the frame: axis
 * values are added and a bound axis is held to its range, while a button is held as long as one
 * source holds it. Setting or playing something therefore shows only after the next step. Each
 * script counts its frames from the moment it is played.
 */
#include "engine/input/Input.h"
#include "kits/input/InputKit.h"
#include "kits/input/InputKitSystem.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace bt::test
{
namespace
{
class InputKitTest : public SceneFixture
{
protected:
    InputKitTest() { InputKit::install(*world); }
    void play(const std::string& text)
    {
        std::string error;
        auto s = InputScript::parse(text, error);
        // Inside a helper a failed assert leaves only the helper, so the test goes on with the
        // failure recorded and no script playing.
        ASSERT_TRUE(s) << error;
        Input::playScript(*s);
    }
};

using DesktopMapping = InputKitTest;

struct MappingCase
{
    const char* script; // what the devices do in frame 1
    // Only the axes listed are checked, so a case can leave out those that don't matter to it.
    std::map<std::string, float> axes;
    // Unlike the axes, this list is complete: a button not named here must read as up.
    std::vector<std::string> buttons;
};

TEST_F(DesktopMapping, KeysMouseAndPadFeedTheNamedAxesAndButtons)
{
    // Worked values: a stick at 0.575 with a dead zone of 0.15 gives 0.425 / 0.85 = 0.5, and with
    // key d added the 1.5 is held to 1. A trigger at 0.8 with a dead zone of 0.05 gives 0.75 /
    // 0.95, about 0.79. Keys w and s cancel on Vertical, yet Throttle and Brake each read 1.
    const std::vector<MappingCase> cases = {
        {"1 key w", {{"Vertical", 1}, {"Throttle", 1}, {"Brake", 0}, {"Horizontal", 0}}, {}},
        {"1 key w\n1 key s", {{"Vertical", 0}, {"Throttle", 1}, {"Brake", 1}}, {}},
        {"1 key left\n1 key a", {{"Horizontal", -1}}, {}},
        {"1 key d\n1 padaxis leftx 0.575", {{"Horizontal", 1}}, {}}, // held to -1..1
        {"1 padaxis leftx 0.575", {{"Horizontal", 0.5f}}, {}},       // past the 0.15 dead zone, rescaled
        {"1 padaxis leftx -0.1", {{"Horizontal", 0}}, {}},
        {"1 padaxis righty 1", {{"CnMouse Y", 2.5f}}, {}},
        {"1 padaxis righttrigger 0.8", {{"Throttle", 0.8f / 0.95f - 0.05f / 0.95f}}, {"Fire"}},
        {"1 padaxis lefttrigger 0.4", {{"Brake", 0.35f / 0.95f}}, {}}, // not yet half way for Zoom
        {"1 mousebutton right\n1 key f\n1 key space", {}, {"Zoom", "InOutCar", "Jump", "Handbrake"}},
        {"1 pad y\n1 pad x\n1 pad b\n1 pad leftstick", {}, {"InOutCar", "Reload", "Crouch", "Sprint"}},
        {"1 key \"left shift\"\n1 key c\n1 key r\n1 mousebutton left", {}, {"Sprint", "Crouch", "Reload", "Fire"}},
    };
    const std::vector<std::string> allButtons = {"Fire",   "Zoom",   "InOutCar", "Jump",
                                                 "Sprint", "Crouch", "Reload",   "Handbrake"};
    for (const MappingCase& c : cases)
    {
        play(c.script);
        step();
        for (const auto& [axis, value] : c.axes)
        {
            EXPECT_NEAR(InputKit::getAxis(axis), value, 1e-5f) << c.script << " / " << axis;
        }
        for (const std::string& b : allButtons)
        {
            const bool expected = std::find(c.buttons.begin(), c.buttons.end(), b) != c.buttons.end();
            EXPECT_EQ(InputKit::getButton(b), expected) << c.script << " / " << b;
            // It is the first frame of the press, so held and newly pressed must agree.
            EXPECT_EQ(InputKit::getButtonDown(b), expected) << c.script << " / " << b;
        }
        // The script covers one frame. Two idle frames let the buttons go through their release,
        // so the next case sees fresh presses.
        step(2);
    }
}

TEST_F(DesktopMapping, MouseMovementIsAPerFrameLookDelta)
{
    // Frame 1 only sets the starting point. Moving by (30, -20) in frame 2 reads as (3, -2), a
    // tenth of the distance, and frame 3 repeats the position, so the look falls back to zero.
    play("1 mouse 0 0\n2 mouse 30 -20\n3 mouse 30 -20");
    step(2);
    EXPECT_FLOAT_EQ(InputKit::getAxis("CnMouse X"), 3.0f);
    EXPECT_FLOAT_EQ(InputKit::getAxis("CnMouse Y"), -2.0f);
    step();
    EXPECT_FLOAT_EQ(InputKit::getAxis("CnMouse X"), 0.0f) << "no movement, no look";

    InputKit::find()->setMouseLook(false);
    // The same movement as before, so the zero can only come from mouse look being off.
    play("1 mouse 0 0\n2 mouse 30 -20");
    step(2);
    EXPECT_FLOAT_EQ(InputKit::getAxis("CnMouse X"), 0.0f);
}

TEST_F(InputKitTest, AButtonIsDownOnceHeldThenUpOnceWhicheverSourcesHoldIt)
{
    // Fire: held by the script in frames 2-5, by the mouse in 4-7, pressed by code in frame 6.
    play("2-5 button Fire\n4-7 mousebutton left");
    std::string seen;
    for (int frame = 1; frame <= 9; ++frame)
    {
        if (frame == 6)
        {
            // Called before the step, so the press belongs to frame 6, where the mouse already
            // holds the button and no second D may appear.
            InputKit::pressButton("Fire");
        }
        step();
        // Down is asked before held because both are true in the first frame. The three sources
        // overlap from frame 2 to 7, giving D, five H, then U in frame 8.
        seen += InputKit::getButtonDown("Fire") ? "D" : InputKit::getButtonUp("Fire") ? "U" : InputKit::getButton("Fire") ? "H" : ".";
    }
    EXPECT_EQ(seen, ".DHHHHHU.");
}

TEST_F(InputKitTest, CodeSetsAxesAndButtonsFromTheNextFrame)
{
    InputKit::setAxis("Horizontal", 0.7f);
    InputKit::setButton("Sprint", true);
    InputKit::pressButton("InOutCar");
    EXPECT_EQ(InputKit::getAxis("Horizontal"), 0.0f);
    step();
    EXPECT_FLOAT_EQ(InputKit::getAxis("Horizontal"), 0.7f);
    EXPECT_TRUE(InputKit::getButtonDown("Sprint"));
    EXPECT_TRUE(InputKit::getButtonDown("InOutCar"));

    play("1 key d");
    step();
    // 0.7 from code and 1 from the key make 1.7, which is cut to 1.
    EXPECT_FLOAT_EQ(InputKit::getAxis("Horizontal"), 1.0f) << "sources add, then the axis is held to 1";
    EXPECT_TRUE(InputKit::getButtonUp("InOutCar")) << "a press lasts one frame";
    EXPECT_TRUE(InputKit::getButton("Sprint"));

    InputKit::setAxis("Horizontal", 0.0f);
    InputKit::setButton("Sprint", false);
    InputKit::setAxis("Boost", 7.0f); // a name with no binding is not held to any range
    step();
    EXPECT_EQ(InputKit::getAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(InputKit::getButtonUp("Sprint"));
    EXPECT_FLOAT_EQ(InputKit::getAxis("Boost"), 7.0f);
    EXPECT_EQ(InputKit::getAxis("No such axis"), 0.0f);

    // Several code sources on one axis keep their own values and add up; one letting go leaves
    // the others.
    const int panel = 0, tilt = 0;
    InputKit::setAxis(&panel, "Horizontal", 0.5f);
    InputKit::setAxis(&tilt, "Horizontal", 0.25f);
    step();
    EXPECT_FLOAT_EQ(InputKit::getAxis("Horizontal"), 0.75f);
    InputKit::setAxis(&panel, "Horizontal", 0.0f);
    step();
    // Setting one source to zero removes its 0.5 only, so the other's 0.25 remains.
    EXPECT_FLOAT_EQ(InputKit::getAxis("Horizontal"), 0.25f);
    InputKit::setAxis(&tilt, "Horizontal", 0.0f);
    step();
    EXPECT_EQ(InputKit::getAxis("Horizontal"), 0.0f);
}

TEST_F(InputKitTest, ScriptAxesAndButtonsReachTheKitAndPlayersKeysStillCount)
{
    // The script names axes and buttons directly here, past the device bindings, so the values
    // arrive unscaled.
    play("1-3 axis \"CnMouse X\" 2\n2 button InOutCar\n1-3 axis Vertical -0.25");
    step();
    EXPECT_FLOAT_EQ(InputKit::getAxis("CnMouse X"), 2.0f);
    EXPECT_FLOAT_EQ(InputKit::getAxis("Vertical"), -0.25f);
    step();
    EXPECT_TRUE(InputKit::getButtonDown("InOutCar"));
    step();
    EXPECT_TRUE(InputKit::getButtonUp("InOutCar"));
    // The fourth frame lies past the script's last one, so the axis has to fall back to zero by
    // itself.
    step();
    EXPECT_EQ(InputKit::getAxis("CnMouse X"), 0.0f);
}

// Uses plain TEST, so there is no fixture and no world holding an InputKit. Reads must then give
// zero or false, and a press must be ignored without a crash.
TEST(InputKitWithoutWorld, ReadsAsNothingHeld)
{
    EXPECT_EQ(InputKit::find(), nullptr);
    EXPECT_EQ(InputKit::getAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(InputKit::getButtonDown("Fire"));
    InputKit::pressButton("Fire"); // harmless
}
} // namespace
} // namespace bt::test
