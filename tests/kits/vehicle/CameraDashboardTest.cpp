#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "kits/input/InputKit.h"
#include "kits/vehicle/VehicleCamera.h"
#include "kits/vehicle/VehicleCrash.h"
#include "kits/vehicle/VehicleDashboard.h"
#include "kits/vehicle/VehicleKitSettings.h"
#include "tests/kits/vehicle/CarFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
class KitParts : public CarFixture
{
protected:
    void loadAll(const std::string& settings = R"({"type": "VehicleKitSettings"})")
    {
        loadCar(R"(, {"name": "CarCamera", "components": [{"type": "VehicleCamera"}]},
                   {"name": "Dashboard", "components": [{"type": "VehicleDashboard"}]},
                   {"name": "Settings", "components": [)" +
                settings + "]}");
        camera = &component<VehicleCamera>("/CarCamera");
        dashboard = &component<VehicleDashboard>("/Dashboard");
    }
    VehicleCamera* camera = nullptr;
    VehicleDashboard* dashboard = nullptr;
};

TEST_F(KitParts, TheCameraChasesItsCarSmoothlyAndResetsToTheChaseView)
{
    loadAll();
    EXPECT_EQ(VehicleCamera::instance().get(), camera);
    camera->setCar(object("/Car/Body/Shell")); // a part of the car hands over the whole car
    EXPECT_EQ(camera->targetTransform(), &carTransform());
    step(1, DT);
    const Vec3 behind = camera->transform().position() - position();
    EXPECT_NEAR(behind.z, -camera->views[0].distance, 0.05f) << "placed behind the car at once";
    EXPECT_NEAR(behind.y, camera->views[0].height, 0.05f);
    EXPECT_GT(camera->transform().forward().z, 0.9f) << "looking at the car";

    // The car drives off; the camera lags a little, then catches up behind it.
    car->drive(1.0f, 0.0f);
    step(1, DT);
    const Vec3 move = carTransform().position();
    seconds(1.0f);
    const float lag = (camera->transform().position() - position()).z;
    EXPECT_LT(lag, -camera->views[0].distance) << "it trails a moving car";
    EXPECT_GT(lag, -camera->views[0].distance - 6.0f);
    EXPECT_GT(position().z, move.z);

    camera->nextView();
    camera->nextView();
    EXPECT_EQ(camera->viewIndex(), 2);
    camera->reset();
    EXPECT_EQ(camera->viewIndex(), 0);
    // Behind the car where it is drawn (up to a fixed step behind the simulation at speed).
    EXPECT_NEAR((camera->transform().position() - carTransform().drawnPosition()).z, -camera->views[0].distance, 0.05f);

    // Only one camera per scene: the last one made is the instance, even switched off.
    camera->object().setActive(false);
    EXPECT_EQ(VehicleCamera::instance().get(), camera);
    camera->setTarget(static_cast<Transform*>(nullptr));
    EXPECT_EQ(camera->targetTransform(), nullptr);
}

TEST_F(KitParts, AWallBehindTheCarKeepsTheCameraInFrontOfIt)
{
    // A wall 3.5 m behind the car's centre, where the chase view (6 m back) would put the camera.
    loadCar(R"(, {"name": "CarCamera", "components": [{"type": "VehicleCamera"}]},
                 {"name": "Wall", "position": [0, 2, -4], "components": [{"type": "BoxCollider", "size": [20, 4, 1]}]},
                 {"name": "Marker", "tag": "Player", "position": [0, 2, -2.5],
                  "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "SphereCollider"}]})");
    camera = &component<VehicleCamera>("/CarCamera");
    camera->setCar(car->object());
    const float wallFront = -3.5f;
    for (int frame = 0; frame < 60; ++frame)
    {
        step(1, DT);
        const Vec3 at = camera->transform().position();
        ASSERT_GT(at.z, wallFront + camera->clearance - 0.02f) << "frame " << frame << ": inside the wall";
        for (const Ref<Collider>& c : Physics::overlapSphere(at, camera->clearance * 0.9f))
        {
            EXPECT_NE(c->object().name(), "Wall") << "frame " << frame << ": the camera touches the wall";
        }
    }
    // It stays as high and as far back as the wall lets it, looking at the car; the player-tagged
    // body on the way does not pull it in.
    EXPECT_LT(camera->transform().position().z, -3.0f);
    EXPECT_GT(camera->transform().forward().z, 0.5f);

    // With the wall gone it eases back out to the full chase distance.
    object("/Wall").setActive(false);
    step(60, DT);
    EXPECT_NEAR((camera->transform().position() - carTransform().drawnPosition()).z, -camera->views[0].distance, 0.1f);
}

TEST_F(KitParts, ACrashShakesTheCameraByItsStrengthAndTheShakeDiesAway)
{
    // A wall 15 m ahead; the camera follows the car.
    loadCar(R"(, {"name": "CarCamera", "components": [{"type": "VehicleCamera"}]},
                 {"name": "Wall", "position": [0, 1.5, 17.5], "components": [{"type": "BoxCollider", "size": [20, 3, 1]}]})",
            "", "");
    camera = &component<VehicleCamera>("/CarCamera");
    VehicleCrash& crash = car->object().addComponent<VehicleCrash>();
    camera->setCar(car->object());
    seconds(0.5f);
    EXPECT_EQ(camera->shakeOffset(), 0.0f);
    car->drive(1.0f, 0.0f);
    body->setVelocity(Vec3(0, 0, 15)); // 54 km/h
    float strongest = 0.0f;
    float crashStrength = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        step(1, DT);
        strongest = std::max(strongest, camera->shakeOffset());
        crashStrength = std::max(crashStrength, crash.lastStrength());
    }
    car->drive(0.0f, 0.0f);
    EXPECT_GT(crashStrength, 0.3f);
    EXPECT_GT(strongest, 0.02f) << "the view jolts";
    seconds(1.5f);
    EXPECT_EQ(camera->shakeOffset(), 0.0f) << "and settles";
}

TEST_F(KitParts, TheDashboardShowsTheBoundCarAndFeedsTouchPedals)
{
    loadAll(R"({"type": "VehicleKitSettings", "controllerType": 1})");
    dashboard->bind(Ref<VehicleController>(car));
    car->canControl = true;
    EXPECT_EQ(dashboard->gearText(), "1");
    EXPECT_EQ(dashboard->speedText(), "0 km/h");
    ASSERT_TRUE(dashboard->touchControlsShown());

    // A finger on the gas pedal drives the car through InputKit like a key would.
    const Rect gas = VehicleDashboard::controlRect(VehicleDashboard::THROTTLE, 1280, 720);
    const Vec2 finger(gas.center().x, 720.0f - gas.center().y);
    std::string error;
    auto script = InputScript::parse("1-150 touch 0 " + std::to_string(finger.x) + " " + std::to_string(finger.y),
                                     error);
    ASSERT_TRUE(script) << error;
    Screen::setSize(1280, 720);
    Input::playScript(*script);
    seconds(2.0f);
    EXPECT_TRUE(dashboard->held(VehicleDashboard::THROTTLE));
    EXPECT_FALSE(dashboard->held(VehicleDashboard::BRAKE));
    EXPECT_GT(car->speedKmh(), 20.0f);
    EXPECT_NE(dashboard->speedText(), "0 km/h");

    // Hidden with the finger still down, it lets go of the pedal.
    dashboard->hide();
    EXPECT_FALSE(dashboard->isShown());
    step(2, DT);
    EXPECT_EQ(InputKit::getAxis("Vertical"), 0.0f);
    dashboard->show();
    EXPECT_TRUE(dashboard->isShown());
}

TEST_F(KitParts, KitSettingsComeFromTheSceneOrTheDefaults)
{
    {
        const VehicleKitSettings& defaults = VehicleKitSettings::get();
        EXPECT_EQ(defaults.enterExitKey, "F");
        EXPECT_EQ(defaults.controllerType, VehicleKitSettings::KEYBOARD);
        EXPECT_FALSE(defaults.keepEnginesRunning);
    }
    LogCapture log;
    loadAll(R"({"type": "VehicleKitSettings", "enterExitKey": "return", "controllerType": 7,
                "keepEnginesRunning": true})");
    const VehicleKitSettings& s = VehicleKitSettings::get();
    EXPECT_EQ(&s, VehicleKitSettings::instance().get());
    EXPECT_EQ(s.enterExitKeyCode(), Key::Return);
    EXPECT_TRUE(s.keepEnginesRunning);
    EXPECT_TRUE(s.isKeyboard()) << "an unknown controller type falls back to the keyboard";
    EXPECT_TRUE(log.contains("controller type 7"));
    EXPECT_FALSE(dashboard->touchControlsShown());
}
} // namespace
} // namespace bt::test
