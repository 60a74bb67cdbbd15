/*
 * Follows tilt steering from a gravity reading to the turning wheels of a car. The first test
 * checks the arithmetic alone: reading to roll angle, roll angle to a steering value between -1
 * and 1. The others load a car with the controls menu and supply a made-up reading, or none, while
 * simulated time passes. The accelerometer's source and the settings are global, so both are
 * released after each test.
 */
#include "game/options/TiltSteering.h"

#include "engine/core/SavedSettings.h"
#include "engine/input/Accelerometer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/common/Controls.h"
#include "game/options/ControlsMenu.h"
#include "kits/input/InputKit.h"
#include "tests/kits/vehicle/CarFixture.h"

#include <SDL.h>

#include <cmath>
#include <gtest/gtest.h>

namespace game
{
namespace
{
// Standard gravity in m/s²; a device at rest measures this much, pointing up.
constexpr float G = 9.80665f;

// A reading of a device held in landscape (its x axis up) and turned like a wheel by some degrees.
bt::Vec3 turned(float degrees, bool otherWayRound = false)
{
    // At 0 degrees all of gravity lies on x. At 15 degrees x is 0.966 G and y is 0.259 G, and the
    // roll is the angle between them. Holding the device the other way round flips both signs, yet
    // must read as the same turn.
    const float r = glm::radians(degrees);
    const float side = otherWayRound ? -1.0f : 1.0f;
    return bt::Vec3(std::cos(r) * G * side, std::sin(r) * G * side, 0.0f);
}

TEST(TiltSteeringMaths, RollOfEitherLandscapeAndTheSteeringItGives)
{
    EXPECT_NEAR(TiltSteering::rollDegrees(turned(0.0f)), 0.0f, 1e-3f);
    EXPECT_NEAR(TiltSteering::rollDegrees(turned(15.0f)), 15.0f, 1e-3f);
    EXPECT_NEAR(TiltSteering::rollDegrees(turned(-20.0f)), -20.0f, 1e-3f);
    EXPECT_NEAR(TiltSteering::rollDegrees(turned(15.0f, true)), 15.0f, 1e-3f) << "held the other way round";
    // Flat on its back the device has nothing on x and y, so there is no direction to measure and
    // the roll is defined as 0.
    EXPECT_EQ(TiltSteering::rollDegrees(bt::Vec3(0.0f, 0.0f, G)), 0.0f) << "lying flat on a table";
    // In portrait, y points up; turned clockwise, the up direction moves towards -x.
    const float r = glm::radians(15.0f);
    // The second argument selects portrait, where y takes the place of x as the upright axis.
    EXPECT_NEAR(TiltSteering::rollDegrees(bt::Vec3(-std::sin(r) * G, std::cos(r) * G, 0.0f), true), 15.0f, 1e-3f);
    EXPECT_NEAR(TiltSteering::rollDegrees(bt::Vec3(0.0f, G, 0.0f), true), 0.0f, 1e-3f);
    EXPECT_NEAR(TiltSteering::rollDegrees(bt::Vec3(std::sin(r) * G, -std::cos(r) * G, 0.0f), true), 15.0f, 1e-3f)
        << "upside down";

    // Dead zone 3, full lock at 25 degrees.
    EXPECT_EQ(TiltSteering::steeringFor(2.0f, 3.0f, 25.0f), 0.0f);
    // The edge of the dead zone still belongs to it, so exactly 3 degrees gives nothing.
    EXPECT_EQ(TiltSteering::steeringFor(-3.0f, 3.0f, 25.0f), 0.0f);
    // Steering grows from the edge of the dead zone, not from zero: (14 - 3) / (25 - 3) = 0.5.
    // That way the wheel does not jump when the zone is left.
    EXPECT_NEAR(TiltSteering::steeringFor(14.0f, 3.0f, 25.0f), 0.5f, 1e-5f);
    EXPECT_NEAR(TiltSteering::steeringFor(-14.0f, 3.0f, 25.0f), -0.5f, 1e-5f);
    // (60 - 3) / 22 would be about 2.6, so the result is held at full lock.
    EXPECT_EQ(TiltSteering::steeringFor(60.0f, 3.0f, 25.0f), 1.0f);
    // Nonsense angles: full lock just past the dead zone, no division by zero.
    EXPECT_EQ(TiltSteering::steeringFor(10.0f, 3.0f, 0.0f), 1.0f);
    EXPECT_EQ(TiltSteering::steeringFor(10.0f, -5.0f, -5.0f), 1.0f);
}

class TiltSteeringTest : public bt::test::CarFixture
{
protected:
    void SetUp() override { bt::SavedSettings::open(":memory:"); }
    void TearDown() override
    {
        // A test's source captures the fixture itself, so it must be removed before the fixture is
        // destroyed; otherwise the next reading would go through a dangling pointer.
        bt::Accelerometer::setSource({});
        bt::SavedSettings::close();
    }
    void start()
    {
        // The extra objects are appended to the car's own JSON, hence the leading comma. The tilt
        // steering and the controls menu share one object.
        loadCar(R"(,
          {"name": "Dashboard", "components": [{"type": "VehicleDashboard"}]},
          {"name": "Menu", "components": [{"type": "TiltSteering"}, {"type": "ControlsMenu",
            "tiltLabel": "/Tilt/Label:Text", "tiltButton": "/Tilt:Button"}]},
          {"name": "Tilt", "components": [{"type": "Button"}],
            "children": [{"name": "Label", "components": [{"type": "Text"}]}]})");
        // The car takes the player's input only with this set; the step after it lets the menu
        // write its first label.
        car->canControl = true;
        step(1, DT);
    }
    TiltSteering& tilt() { return component<TiltSteering>("/Menu"); }
    ControlsMenu& menu() { return component<ControlsMenu>("/Menu"); }
    std::string tiltLabel() { return component<bt::Text>("/Tilt/Label").text; }
    // What the device reports right now. The source looks it up each time it is asked, so
    // assigning a new value turns the device in the middle of a test.
    bt::Vec3 reading = turned(0.0f);
};

TEST_F(TiltSteeringTest, TurningTheDeviceSteersTheCarSmoothlyOnceThePlayerSwitchedItOn)
{
    // Installed before start(), so that the menu already finds a sensor when it decides whether
    // the button can be used.
    bt::Accelerometer::setSource([this] { return std::optional<bt::Vec3>(reading); });
    start();
    EXPECT_EQ(tiltLabel(), "Tilt steering: off");
    EXPECT_TRUE(component<bt::Button>("/Tilt").interactable);
    reading = turned(20.0f);
    seconds(0.5f);
    EXPECT_EQ(bt::InputKit::getAxis("Horizontal"), 0.0f) << "off until the player chooses it";

    menu().OnBtnTilt();
    EXPECT_TRUE(Controls::tiltSteering());
    EXPECT_EQ(tiltLabel(), "Tilt steering: on");
    step(2, DT); // set in one frame, read from the next
    const float first = bt::InputKit::getAxis("Horizontal");
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.5f) << "smoothed, not at once";
    seconds(1.0f);
    // After a second the smoothing has all but arrived at its target, (20 - 3) / 22 = 0.77.
    EXPECT_NEAR(bt::InputKit::getAxis("Horizontal"), (20.0f - 3.0f) / 22.0f, 0.02f);
    EXPECT_GT(car->steerAngle(), 5.0f) << "the car steers right";

    // 40 degrees to the left, held in the other landscape: beyond full lock, so the axis ends at
    // exactly -1.
    reading = turned(-40.0f, true);
    seconds(1.0f);
    EXPECT_EQ(bt::InputKit::getAxis("Horizontal"), -1.0f);
    EXPECT_LT(car->steerAngle(), -5.0f);

    reading = turned(2.0f);
    seconds(1.0f);
    // Exactly zero is demanded, so the smoothing has to reach its target and not just creep
    // towards it.
    EXPECT_EQ(bt::InputKit::getAxis("Horizontal"), 0.0f) << "inside the dead zone";

    // Getting out (the driving panel goes) lets go of the wheel.
    reading = turned(25.0f);
    seconds(1.0f);
    ASSERT_GT(bt::InputKit::getAxis("Horizontal"), 0.9f);
    object("/Dashboard").setActive(false);
    // Letting go is not smoothed: two steps take the axis from over 0.9 to exactly 0, so the car
    // does not go on turning with nobody at the wheel.
    step(2, DT);
    EXPECT_EQ(bt::InputKit::getAxis("Horizontal"), 0.0f);
}

TEST_F(TiltSteeringTest, WithoutASensorTheOptionReadsUnavailableAndNothingSteers)
{
    // This desktop's SDL has sensors but no accelerometer among them.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_SENSOR), 0) << SDL_GetError();
    EXPECT_FALSE(TiltSteering::available());
    // Stored before start(), so the menu meets an option that is switched on but cannot work on
    // this device.
    Controls::setTiltSteering(true); // stored on a phone, say
    start();
    EXPECT_EQ(tiltLabel(), "Tilt steering: needs a tilt sensor");
    EXPECT_FALSE(component<bt::Button>("/Tilt").interactable);
    // Calls the handler directly, past the disabled button, so the handler itself has to refuse.
    // The stored choice stays on and is still there for a device with a sensor.
    menu().OnBtnTilt();
    EXPECT_TRUE(Controls::tiltSteering()) << "the press did nothing";
    seconds(0.5f);
    EXPECT_EQ(bt::InputKit::getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(tilt().steering(), 0.0f);
    // The accelerometer is closed while SDL's sensor subsystem is still running, because a sensor
    // handle must not outlive it. Asking again afterwards must still give a plain no.
    bt::Accelerometer::close();
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
    EXPECT_FALSE(TiltSteering::available());
}
} // namespace
} // namespace game
