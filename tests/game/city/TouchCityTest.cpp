// The city played by fingers alone, as in a phone's browser: tests/scripts/touch-city.txt walks
// the player to the parked car with the on-screen stick, taps the get-in button, drives with the gas
// pedal and a steering button held together, brakes, and taps the driving panel's get-out button.
// The scene is the keyboard one: the first finger makes it touch play. A 960 x 540 screen, the size
// the browser test plays the same route at.
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "game/flow/EnterExitCar.h"
#include "game/flow/EnterExitPlayer.h"
#include "game/flow/GameController.h"
#include "kits/input/InputKit.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleDashboard.h"
#include "kits/vehicle/VehicleKitSettings.h"
#include "tests/game/city/CityScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace game
{
namespace
{
// Builds a path relative to the content folder, because the scripts lie beside it and not in it.
// With BT_CONTENT_DIR unset, "touch-city.txt" gives "content/../tests/scripts/touch-city.txt",
// which resolves against the working directory.
std::string scriptPath(const char* name)
{
    const char* content = std::getenv("BT_CONTENT_DIR");
    return std::string(content ? content : "content") + "/../tests/scripts/" + name;
}

// A path that finds nothing counts as inactive, so a false answer does not prove that the object
// exists.
bool active(bt::World& world, const char* path)
{
    const bt::SceneObject* o = world.findPath(path);
    return o && o->activeInHierarchy();
}

TEST(TouchCity, FingersAloneWalkToTheCarGetInDriveAndTurnAndGetOutBesideIt)
{
    bt::World world;
    ASSERT_TRUE(test::loadCityWithoutSquads(world));
    // The screen and the input system get the same size before the script starts, so the layout
    // and the touches are measured alike.
    bt::Screen::setSize(960, 540);
    bt::Input& input = world.system<bt::Input>();
    input.setScreenSize(960, 540);
    std::string error;
    std::optional<bt::InputScript> script = bt::InputScript::load(scriptPath("touch-city.txt"), error);
    ASSERT_TRUE(script) << error;
    // Checked before a finger lands, so the touch play seen at frame 2 comes from the script and
    // not from a setting.
    ASSERT_FALSE(bt::VehicleKitSettings::get().isMobile()) << "the city's own controls are the keyboard's";
    // The script is moved out, so it must not be read again below this line.
    input.play(std::move(*script));

    bt::SceneObject* player = world.findPath("/Player");
    ASSERT_NE(player, nullptr);
    // This is frame 1, run before the controller is asked for its car; the loop below therefore
    // starts counting at 2.
    world.frame(1.0f / 60.0f);
    bt::SceneObject* car = GameController::current(world)->player.get();
    ASSERT_NE(car, nullptr);
    const EnterExitCar& entry = *car->getComponent<EnterExitCar>();
    const bt::VehicleController& driving = *car->getComponent<bt::VehicleController>();
    const bt::VehicleDashboard& panel = *world.findPath("/UI/CarControls")->getComponent<bt::VehicleDashboard>();
    // Position and heading are copied now as the baseline for the later distance and turn checks,
    // since the car's own values change as it drives.
    const bt::Vec3 parked = car->transform().position();
    const float heading = car->transform().eulerAngles().y;
    const float startGap = glm::distance(player->transform().position(), parked);
    float turned = 0.0f;
    bool bothFingers = false;

    // The key is the frame after which a check runs. The keys follow the timing of the touch
    // script, so a change to either needs the other adjusted. The lambdas capture by reference and
    // so see turned and bothFingers as they stand at that frame.
    const std::map<int, std::function<void()>> checks = {
        {2,
         [&]
         {
             EXPECT_TRUE(bt::Input::touchFirst()) << "the first finger makes it touch play";
             EXPECT_TRUE(active(world, "/MobileCamera")) << "the high camera at once";
             EXPECT_FALSE(active(world, "/TpsCamera"));
             EXPECT_TRUE(bt::InputKit::controlsShown());
         }},
        {60,
         [&]
         {
             EXPECT_LT(glm::distance(player->transform().position(), parked), startGap - 1.5f) << "walked to it";
             EXPECT_TRUE(player->getComponentInChildren<EnterExitPlayer>(true)->showGui);
             EXPECT_TRUE(active(world, "/UI/GetInOut")) << "the get-in button beside the car";
         }},
        {90,
         [&]
         {
             // ASSERT_TRUE inside a lambda leaves only the lambda: the loop runs on, and the
             // checks of later frames still report.
             ASSERT_TRUE(entry.isPlayerIn) << "the get-in button seated the player";
             EXPECT_TRUE(active(world, "/UI/CarControls"));
             EXPECT_FALSE(active(world, "/UI/GetInOut")) << "the driving panel has its own get-out button";
         }},
        {340,
         [&]
         {
             EXPECT_GT(glm::distance(car->transform().position(), parked), 30.0f) << "driven up the street";
             EXPECT_GT(turned, 15.0f) << "and turned with the steering button";
             EXPECT_TRUE(bothFingers) << "gas and steering held by two fingers at once";
         }},
        {440, [&] { EXPECT_LT(driving.speedKmh(), 5.0f) << "the brake pedal stopped it"; }},
        {470,
         [&]
         {
             EXPECT_FALSE(entry.isPlayerIn) << "the get-out button let the player out";
             EXPECT_EQ(player->transform().parent(), nullptr);
             EXPECT_TRUE(player->getComponentInChildren<EnterExitPlayer>(true)->isActiveAndEnabled());
             EXPECT_LT(glm::distance(player->transform().position(), car->transform().position()), 3.5f)
                 << "standing beside the car";
             EXPECT_FALSE(active(world, "/UI/CarControls"));
             EXPECT_TRUE(active(world, "/UI/TpsControls"));
             EXPECT_EQ(bt::Camera::main().get(), world.findPath("/MobileCamera")->getComponent<bt::Camera>());
         }},
    };
    // The bound must reach the largest key in checks, or the last check would silently never run.
    // At 60 frames a second, 470 frames are just under 8 seconds of play.
    for (int f = 2; f <= 470; ++f)
    {
        world.frame(1.0f / 60.0f);
        // Keeps the largest turn so far, left or right alike, so that straightening up before
        // frame 340 does not lose it.
        turned = std::max(turned, std::fabs(bt::math::deltaAngle(heading, car->transform().eulerAngles().y)));
        // Once true it stays true. Gas and a steering button must be held in the same frame; one
        // after the other does not count.
        bothFingers = bothFingers ||
                      (panel.held(bt::VehicleDashboard::THROTTLE) &&
                       (panel.held(bt::VehicleDashboard::STEER_LEFT) || panel.held(bt::VehicleDashboard::STEER_RIGHT)));
        if (const auto it = checks.find(f); it != checks.end())
        {
            // Adds the frame number to a failure message raised inside the check.
            SCOPED_TRACE("frame " + std::to_string(f));
            it->second();
        }
    }
}
} // namespace
} // namespace game
