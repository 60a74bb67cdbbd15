// The town played by touch alone, as on a phone: the first finger turns its keyboard controls
// into the touch ones, the stick walks the player to the car, the get-in button seats it, the
// driving panel's pedals and steering drive, its get-out button lets it out, the aim and fire
// buttons shoot, the cover button takes cover and the pause button pauses. No key, no mouse, no
// named input is set.
#include "engine/content/Assets.h"
#include "engine/content/SceneManager.h"
#include "engine/content/Template.h"
#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/common/Constants.h"
#include "game/flow/EnterExitCar.h"
#include "game/flow/EnterExitPlayer.h"
#include "game/flow/GameController.h"
#include "kits/input/InputKit.h"
#include "kits/input/InputKitSystem.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/KitGun.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleDashboard.h"
#include "tests/game/GameProjectFixture.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace game
{
namespace
{
constexpr float W = 1280.0f, H = 720.0f;

class TouchPlayTest : public test::GameProjectFixture
{
protected:
    void SetUp() override
    {
        GameProjectFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The town as it ships, with the keyboard's controls: the first finger makes it touch play.
        std::ifstream file(bt::Content::directory() + "/scenes/town.json");
        std::stringstream text;
        text << file.rdbuf();
        load(text.str());
        step(2);
    }
    void TearDown() override
    {
        GameProjectFixture::TearDown();
        bt::Material::clearShared();
        bt::Layers::reset();
    }

    // Plays a touch script and runs frames until the condition holds (at most `frames`); the
    // fingers are lifted afterwards.
    bool touch(const std::string& script, int frames, const std::function<bool()>& until = nullptr)
    {
        std::string error;
        auto s = bt::InputScript::parse(script, error);
        EXPECT_TRUE(s) << error;
        bt::Input::playScript(*s);
        bool reached = false;
        for (int i = 0; i < frames && !reached; ++i)
        {
            step();
            reached = until && until();
        }
        bt::Input::find()->stopScript();
        step(2);
        return until ? reached : true;
    }
    // "touch F X Y" for frames 1..n, at a point given in overlay pixels (y down).
    static std::string finger(int f, bt::Vec2 overlayPoint, int n = 1000)
    {
        return "1-" + std::to_string(n) + " touch " + std::to_string(f) + " " + std::to_string(overlayPoint.x) + " " +
               std::to_string(H - overlayPoint.y) + "\n";
    }
    static bt::Vec2 pedal(bt::VehicleDashboard::Control c)
    {
        return bt::VehicleDashboard::controlRect(c, W, H).center();
    }
    // A widget's centre in overlay pixels.
    bt::Vec2 centre(const std::string& path)
    {
        const bt::Rect r = component<bt::RectTransform>(path).screenRect();
        return bt::Vec2(r.center().x, H - r.center().y);
    }

    bt::CombatCharacter& player() { return component<bt::CombatCharacter>("/Player"); }
    EnterExitCar& car() { return *GameController::current(*world)->player->getComponent<EnterExitCar>(); }
};

TEST_F(TouchPlayTest, WalkDriveGetOutShootTakeCoverAndPauseByTouchAlone)
{
    ASSERT_TRUE(object("/TpsCamera").activeSelf()) << "a desktop plays behind the shoulder";
    ASSERT_FALSE(bt::InputKit::controlsShown());
    touch("1 touch 0 640 400\n", 2);
    ASSERT_TRUE(object("/MobileCamera").activeSelf()) << "from the first finger on, the mobile camera";
    ASSERT_FALSE(object("/TpsCamera").activeSelf());
    ASSERT_TRUE(bt::InputKit::controlsShown());

    // Walk: the thumb lands in the stick's zone and pushes up and right (east, seen from the
    // camera's diagonal) until the car is within reach.
    const bt::Vec3 start = player().position();
    ASSERT_TRUE(touch("1-3 touch 0 200 180\n4-200 touch 0 290 270\n", 200,
                      [&] { return component<EnterExitPlayer>("/Player/Body").showGui; }))
        << "never reached the car";
    EXPECT_GT(player().position().x - start.x, 0.8f);
    ASSERT_TRUE(object("/UI/GetInOut").activeSelf()) << "the get-in button shows";

    // Get in with the button.
    touch(finger(0, centre("/UI/GetInOut"), 3), 10);
    ASSERT_TRUE(car().isPlayerIn);
    EXPECT_TRUE(object("/UI/CarControls").activeSelf());

    // Drive: the gas pedal and, for a while, the right steering button.
    bt::VehicleController& controller = *car().getComponent<bt::VehicleController>();
    const bt::Vec3 parked = controller.transform().position();
    const float heading = controller.transform().eulerAngles().y;
    touch(finger(0, pedal(bt::VehicleDashboard::THROTTLE), 150) + "60-100 touch 1 " +
              std::to_string(pedal(bt::VehicleDashboard::STEER_RIGHT).x) + " " +
              std::to_string(H - pedal(bt::VehicleDashboard::STEER_RIGHT).y) + "\n",
          150);
    EXPECT_GT(glm::distance(controller.transform().position(), parked), 8.0f);
    EXPECT_GT(bt::math::deltaAngle(heading, controller.transform().eulerAngles().y), 3.0f) << "turned right";
    ASSERT_TRUE(touch(finger(0, pedal(bt::VehicleDashboard::BRAKE)), 400, [&] { return controller.speedKmh() < 1.0f; }))
        << "the brake pedal stops the car";

    // Get out with the driving panel's button, where the get-in button stood: back on foot behind
    // the mobile camera, the only main camera.
    EXPECT_FALSE(object("/UI/GetInOut").activeSelf());
    touch(finger(0, pedal(bt::VehicleDashboard::GET_OUT), 3), 10);
    ASSERT_FALSE(car().isPlayerIn);
    EXPECT_TRUE(object("/Player/Body").activeSelf());
    EXPECT_EQ(bt::Camera::main().get(), object("/MobileCamera").getComponent<bt::Camera>());
    EXPECT_TRUE(object("/UI/TpsControls").activeSelf());

    // Aim and fire.
    const bt::KitGun& gun = *object("/Player").getComponentInChildren<bt::KitGun>(true);
    const int rounds = gun.loadedRounds();
    touch(finger(0, centre("/UI/TpsControls/Aim"), 40) + finger(1, centre("/UI/TpsControls/Fire"), 40), 40);
    EXPECT_LT(gun.loadedRounds(), rounds) << "shots were fired";

    // Take cover: put next to the plaza's low wall, facing it, and tap the cover button.
    player().placeAt(bt::Vec3(-8.0f, 0.0f, -18.75f)); // half a metre from its face
    player().transform().setRotation(bt::math::fromEuler(0.0f, 0.0f, 0.0f));
    step(10);
    // Standing still at a wall takes cover by itself; the button leaves it and takes it again.
    ASSERT_TRUE(player().isInCover());
    const bt::Vec2 cover = centre("/UI/TpsControls/Cover");
    EXPECT_TRUE(touch(finger(0, cover, 2), 30, [&] { return !player().isInCover(); }))
        << "the cover button leaves cover";
    EXPECT_TRUE(touch(finger(0, cover, 2), 30, [&] { return player().isInCover(); })) << "and takes it again";

    // Pause with the on-screen pause button, and play on with the panel's continue button.
    bt::InputKit::find()->setPressesUiButtons(true); // the app's pointer presses are not running here
    touch(finger(0, centre("/UI/PauseButton"), 2), 4);
    EXPECT_TRUE(object("/UI/PausePanel").activeSelf());
    EXPECT_EQ(bt::Time::timeScale(), Constants::FREEZE_TIME);
    touch(finger(0, centre("/UI/PausePanel/Continue"), 2), 4);
    EXPECT_FALSE(object("/UI/PausePanel").activeSelf());
    EXPECT_EQ(bt::Time::timeScale(), 1.0f);
}
} // namespace
} // namespace game
