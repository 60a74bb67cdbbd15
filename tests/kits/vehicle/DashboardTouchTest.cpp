// The driving panel played by touch: the keyboard controls turn mobile at the first finger, the
// get-out button answers only a finger that comes down on it, and the panel keeps inside the
// screen's safe area.
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/ScreenScale.h"
#include "kits/input/InputKit.h"
#include "kits/vehicle/VehicleDashboard.h"
#include "kits/vehicle/VehicleKitSettings.h"
#include "tests/support/SceneFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace bt::test
{
namespace
{
// Plays touch scripts against a dashboard on a 1280 x 720 screen. A test loads the panel with a
// controller type, queues a script with play, and then steps frames so that the fingers take
// effect.
class DashboardTouch : public SceneFixture
{
protected:
    DashboardTouch() { Screen::setSize(1280, 720); }
    // The insets belong to Screen, not to the world, so they would carry over into the next test
    // if they were not cleared.
    ~DashboardTouch() override { Screen::setSafeInsets({}); }

    void loadPanel(int controllerType)
    {
        load(R"({"objects": [{"name": "Dashboard", "components": [{"type": "VehicleDashboard"}]},
                             {"name": "Settings", "components": [{"type": "VehicleKitSettings", "controllerType": )" +
             std::to_string(controllerType) + "}]}]}");
    }
    // A script that does not parse fails the test with the parser's message and is never played.
    void play(const std::string& text)
    {
        std::string error;
        auto s = InputScript::parse(text, error);
        ASSERT_TRUE(s) << error;
        Input::playScript(*s);
    }
    // "touch F X Y" at a control's centre (the script's points are y up).
    static std::string on(VehicleDashboard::Control c, int finger = 0)
    {
        // Control rectangles count y downward while scripts count it upward, hence 720 - y. The
        // size here has to match the one set in the constructor.
        const Vec2 p = VehicleDashboard::controlRect(c, 1280.0f, 720.0f).center();
        return "touch " + std::to_string(finger) + " " + std::to_string(p.x) + " " + std::to_string(720.0f - p.y);
    }
    // Looked up on each call, because a test may replace the world and a kept reference would then
    // dangle.
    VehicleDashboard& panel() { return component<VehicleDashboard>("/Dashboard"); }
};

TEST_F(DashboardTouch, TheKeyboardTypeTurnsMobileAtTheFirstFingerAndTheOtherTypesKeepTheirMeaning)
{
    struct Case
    {
        int type;
        bool mobileBefore, mobileAfter, keyboardAfter;
    };
    const Case cases[] = {
        {VehicleKitSettings::KEYBOARD, false, true, false},
        {VehicleKitSettings::MOBILE, true, true, false},
        {VehicleKitSettings::CUSTOM, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("controller type " + std::to_string(c.type));
        // Destroys the old world before the next one is built; plain assignment would construct
        // the new one while the old still lives.
        world.reset();
        world = std::make_unique<World>();
        loadPanel(c.type);
        const VehicleKitSettings& s = VehicleKitSettings::get();
        EXPECT_EQ(s.isMobile(), c.mobileBefore);
        EXPECT_EQ(panel().touchControlsShown(), c.mobileBefore);
        // The finger is down in the first frame only, at the screen's centre. The second step
        // shows that the change lasts after it lifts.
        play("1 touch 0 640 360");
        step(2);
        EXPECT_EQ(s.isMobile(), c.mobileAfter);
        EXPECT_EQ(s.isKeyboard(), c.keyboardAfter);
        EXPECT_EQ(s.controllerType, c.type) << "content's choice is left as it was";
        // This holds for CUSTOM too, although its isMobile() stays false, so the panel cannot go
        // by that answer alone.
        EXPECT_TRUE(panel().touchControlsShown()) << "the panel's touch controls show from the first finger";
    }
}

TEST_F(DashboardTouch, TheGetOutButtonPressesInOutCarOnlyForAFingerThatComesDownOnIt)
{
    loadPanel(VehicleKitSettings::MOBILE);
    // Frames 1-4 a tap on get-out; 10-20 the gas, the thumb sliding onto get-out from frame 15 on.
    const Vec2 out = VehicleDashboard::controlRect(VehicleDashboard::GET_OUT, 1280.0f, 720.0f).center();
    // Finger 0 moves from the pedal at frame 14 to get-out at frame 15 without lifting, which
    // makes it a slide and not a new touch.
    play("1-4 " + on(VehicleDashboard::GET_OUT) + "\n10-14 " + on(VehicleDashboard::THROTTLE) + "\n15-20 touch 0 " +
         std::to_string(out.x) + " " + std::to_string(720.0f - out.y) + "\n");
    std::string seen;
    for (int frame = 1; frame <= 24; ++frame)
    {
        step();
        // One letter per frame: D for the frame the button goes down, H while it stays held, a dot
        // otherwise. Down is asked first so that the press frame is not recorded as H.
        seen += InputKit::getButtonDown("InOutCar") ? "D" : InputKit::getButton("InOutCar") ? "H" : ".";
    }
    // The tap on frames 1-4 shows up one frame later: D at frame 2, H at 3-5.
    EXPECT_EQ(seen, ".DHHH...................") << "one press for the tap, none for the slide";
}

TEST_F(DashboardTouch, TheGetOutButtonIsAThumbSizedTargetOnEveryScreen)
{
    const float screens[][2] = {{1280, 720}, {2400, 1080}, {1080, 2400}, {800, 480}};
    for (const auto& wh : screens)
    {
        const Rect r = VehicleDashboard::controlRect(VehicleDashboard::GET_OUT, wh[0], wh[1]);
        const float shorter = std::min(wh[0], wh[1]);
        EXPECT_GE(std::min(r.width, r.height), ScreenScale::MIN_TOUCH_SHARE * shorter) << wh[0] << "x" << wh[1];
        EXPECT_GE(r.x, 0.0f);
        EXPECT_LE(r.xMax(), wh[0]);
        // Compares the controls numbered below GET_OUT, so a new control has to come before it in
        // the enum to be covered.
        for (int c = 0; c < VehicleDashboard::GET_OUT; ++c)
        {
            const Rect o = VehicleDashboard::controlRect(static_cast<VehicleDashboard::Control>(c), wh[0], wh[1]);
            // A gap along either axis is enough. The comparisons are strict, so rectangles sharing
            // an edge count as touching.
            const bool apart = o.xMax() < r.x || r.xMax() < o.x || o.yMax() < r.y || r.yMax() < o.y;
            EXPECT_TRUE(apart) << VehicleDashboard::controlName(static_cast<VehicleDashboard::Control>(c))
                               << " touches get-out on " << wh[0] << "x" << wh[1];
        }
    }
}

TEST_F(DashboardTouch, ItsControlsMoveInByTheSafeAreaInsets)
{
    // Both rectangles are taken before the insets are set, since controlRect reads the current
    // insets itself.
    const Rect steer = VehicleDashboard::controlRect(VehicleDashboard::STEER_LEFT, 1280.0f, 720.0f);
    const Rect out = VehicleDashboard::controlRect(VehicleDashboard::GET_OUT, 1280.0f, 720.0f);
    Screen::setSafeInsets({44.0f, 0.0f, 30.0f, 20.0f}); // a notch left, rounded corners, a home bar
    const Rect steerIn = VehicleDashboard::controlRect(VehicleDashboard::STEER_LEFT, 1280.0f, 720.0f);
    const Rect outIn = VehicleDashboard::controlRect(VehicleDashboard::GET_OUT, 1280.0f, 720.0f);
    // The left control moves right by the left inset and the right one moves left by the right
    // inset. Both rise by the bottom inset, and neither changes size.
    EXPECT_EQ(steerIn, (Rect{steer.x + 44.0f, steer.y - 20.0f, steer.width, steer.height}));
    EXPECT_EQ(outIn, (Rect{out.x - 30.0f, out.y - 20.0f, out.width, out.height}));
}
} // namespace
} // namespace bt::test
