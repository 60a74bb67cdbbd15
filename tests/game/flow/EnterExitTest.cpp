/*
 * Plays the exchange between walking and driving in a small scene with one car, one player, two
 * cameras and the panels of both modes. A test typically presses the get-in button, steps frames
 * and reads the state back from the car, the player, the cameras and the panels. The player's
 * component decides on the prompt for a car ahead; the car's component takes the player in,
 * refuses to let them out for about a second, and then needs a free spot to put them down. The
 * player is held by reference, because getting in moves them under the car.
 */
#include "game/cameras/ThirdPersonCamera.h"
#include "game/flow/EnterExitCar.h"
#include "game/flow/EnterExitPlayer.h"
#include "game/flow/GameController.h"
#include "game/common/Controls.h"
#include "game/vehicles/CharacterHealth.h"
#include "game/vehicles/CarComponents.h"

#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "kits/input/InputKit.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/OnFootController.h"
#include "kits/spline/SplineMover.h"
#include "kits/vehicle/VehicleCamera.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleDashboard.h"
#include "kits/vehicle/VehicleKitSettings.h"
#include "tests/support/SceneFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace game
{
namespace
{
// The player on foot 1.5 m in front of a traffic car's tail, facing it; the panels and cameras of
// both play modes; the kit's settings.
std::string scene(int controllerType = bt::VehicleKitSettings::KEYBOARD, bool keepEngines = false)
{
    // Distances the tests build on: the body collider is 4 long around z = 5, so the tail is at z
    // = 3, 1.5 m from the player at z = 1.5; at 1.8 wide, its sides are at x = -0.9 and 0.9. Tests
    // also edit this text, relying on the exact wording of the CombatCharacter component and on
    // the two closing characters, so those must keep their form.
    return R"({"objects": [
      {"name": "Settings", "components": [{"type": "VehicleKitSettings", "controllerType": )" +
           std::to_string(controllerType) + R"(, "keepEnginesRunning": )" + (keepEngines ? "true" : "false") + R"(}]},
      {"name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 200], "components": [{"type": "BoxCollider"}]},
      {"name": "CarCamera", "components": [{"type": "Camera"}, {"type": "VehicleCamera"}]},
      {"name": "TpsCamera", "components": [{"type": "Camera"}]},
      {"name": "UI", "children": [{"name": "TpsControls"}, {"name": "CarControls"}, {"name": "InOut"},
        {"name": "Dashboard", "components": [{"type": "VehicleDashboard"}]}]},
      {"name": "Game", "components": [{"type": "GameController", "tpsControls": "/UI/TpsControls",
        "carControls": "/UI/CarControls", "buttonGetInOutCar": "/UI/InOut"}]},
      {"name": "Car", "position": [0, 0, 5], "components": [{"type": "RigidBody", "mass": 1000, "isKinematic": true},
        {"type": "VehicleController"}, {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.7, 3], "size": [1.8, 1, 2]},
        {"type": "SplineMover"}, {"type": "CarComponents", "driver": "/Car/Driver"}, {"type": "EnterExitCar"}],
        "children": [{"name": "Body", "children": [{"name": "Collider", "tag": "VehicleCollider", "position": [0, 0.8, 0],
                       "components": [{"type": "BoxCollider", "size": [1.8, 1, 4]}]}]},
                     {"name": "FrontLeftWheel", "position": [-0.8, 0.34, 1.3]},
                     {"name": "FrontRightWheel", "position": [0.8, 0.34, 1.3]},
                     {"name": "RearLeftWheel", "position": [-0.8, 0.34, -1.3]},
                     {"name": "RearRightWheel", "position": [0.8, 0.34, -1.3]},
                     {"name": "Driver"}]},
      {"name": "Player", "tag": "Player", "position": [0, 0, 1.5], "components": [
        {"type": "CombatCharacter", "makeFigure": false}, {"type": "OnFootController"}],
        "children": [{"name": "Body", "components": [{"type": "EnterExitPlayer", "playerType": "TPS",
          "meshOfPlayer": "/Player/Body", "TPSCamera": "/TpsCamera"}]}]}]})";
}

class EnterExitTest : public bt::test::SceneFixture
{
protected:
    void start(const std::string& json)
    {
        load(json);
        // The first frame lets the components start, and the reference is taken while the player
        // is still found at /Player.
        step();
        playerRef = object("/Player").ref();
    }
    bool on(const std::string& path) { return object(path).activeInHierarchy(); }
    EnterExitPlayer& onFoot() { return component<EnterExitPlayer>("/Player/Body"); }
    EnterExitCar& car() { return component<EnterExitCar>("/Car"); }
    bt::VehicleController& controller() { return component<bt::VehicleController>("/Car"); }
    bt::SceneObject& player() { return *playerRef; } // its path changes while it drives
    bool bodyShown() { return player().transform().find("Body")->object().activeSelf(); }
    // The button is pressed before any frame runs, so the press counts in the first of these
    // frames.
    void press(int frames = 1)
    {
        bt::InputKit::pressButton("InOutCar");
        step(frames);
    }
    // A failed assertion here leaves only this helper; the calling test runs on. 70 frames at 60
    // fps are about 1.17 s, just over the one-second refusal.
    void getIn()
    {
        press();
        ASSERT_TRUE(car().isPlayerIn);
        step(70); // past the moment in which leaving is refused
    }

    bt::ObjectRef playerRef;
    bt::LogCapture quiet; // the scene has no car templates for its controller to spawn
};

TEST_F(EnterExitTest, PlayBeginsOnFootWithTheDrivingPanelsAndTheVehicleCameraOff)
{
    start(scene());
    EXPECT_TRUE(on("/UI/TpsControls"));
    EXPECT_FALSE(on("/UI/CarControls"));
    EXPECT_TRUE(on("/TpsCamera"));
    EXPECT_FALSE(on("/CarCamera"));
    EXPECT_EQ(component<GameController>("/Game").carCamera.get(), &object("/CarCamera")) << "captured while still on";
    EXPECT_FALSE(on("/UI/Dashboard")) << "hidden once the first frame is over";
    EXPECT_EQ(car().dashboard.get(), &object("/UI/Dashboard"));
    // The scene names no exit spot, so the car makes its own marker, 1.5 m to its left.
    const bt::SceneObject* exit = car().getOutPosition.get();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->name(), "Get Out Position");
    EXPECT_EQ(exit->transform().localPosition(), bt::Vec3(-1.5f, 0, 0));
}

TEST_F(EnterExitTest, APromptNeedsACarStraightAheadWithinTwoMetres)
{
    struct Case
    {
        const char* what;
        bt::Vec3 position;
        float yaw;
        bool prompt;
    };
    // From z = 1.5 the tail is 1.5 m off, from z = 0.5 it is 2.5 m. At x = -2 and -1.9 the car's
    // side is about 1 m away, so there the facing alone decides.
    const Case cases[] = {
        {"facing the car 1.5 m away", {0, 0, 1.5f}, 0, true},
        {"facing the car 2.5 m away", {0, 0, 0.5f}, 0, false},
        {"beside the car, facing along it", {-2, 0, 5}, 0, false},
        {"beside the car, facing it", {-1.9f, 0, 5}, 90, true},
    };
    for (const Case& c : cases)
    {
        // The old world has to go first: assigning alone would build the new one while the old
        // still exists.
        world.reset();
        world = std::make_unique<bt::World>();
        start(scene(bt::VehicleKitSettings::MOBILE));
        component<bt::CombatCharacter>("/Player").placeAt(c.position);
        object("/Player").transform().setRotation(bt::math::fromEuler(0, c.yaw, 0));
        // The prompt is worked out in a frame, so it needs one after the player has been moved and
        // turned.
        step();
        EXPECT_EQ(onFoot().showGui, c.prompt) << c.what;
        EXPECT_EQ(on("/UI/InOut"), c.prompt) << "the mobile button follows the prompt: " << c.what;
    }
}

TEST_F(EnterExitTest, AnythingButAnEnterableCarWithinReachShowsNoPromptAndNoButton)
{
    // The player stands at the origin facing +z; each case puts one thing 1 m ahead of the ray.
    struct Case
    {
        const char* what;
        const char* object;
    };
    // The first three objects stand around x = 10, well clear of the car, with their near faces
    // 0.9 to 1 m ahead of the player. The last wall is in front of the car: its face at z = 2.3 is
    // 0.8 m ahead, and the tail at z = 3 would be within reach without it.
    const Case cases[] = {
        {"a wall",
         R"({"name": "Wall", "position": [10, 1, 1], "components": [{"type": "BoxCollider", "size": [3, 3, 0.2]}]})"},
        {"a pedestrian", R"({"name": "Walker", "tag": "Human", "position": [10, 1, 1.3], "components": [
            {"type": "RigidBody", "isKinematic": true}, {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8}]})"},
        {"a wreck (a car body nobody can enter)", R"({"name": "Wreck", "position": [10, 0, 3],
            "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "VehicleController"}],
            "children": [{"name": "Body", "children": [{"name": "Collider", "tag": "VehicleCollider", "position": [0, 0.8, 0],
              "components": [{"type": "BoxCollider", "size": [1.8, 1, 4]}]}]}]})"},
        {"the player's own car seen through a wall", R"({"name": "Wall", "position": [0, 1, 2.4],
            "components": [{"type": "BoxCollider", "size": [3, 3, 0.2]}]})"},
    };
    for (const Case& c : cases)
    {
        for (int type : {bt::VehicleKitSettings::MOBILE, bt::VehicleKitSettings::KEYBOARD})
        {
            world.reset();
            world = std::make_unique<bt::World>();
            std::string json = scene(type);
            // The last two characters of the scene's text close the object list and the document,
            // so the extra object goes in just before them.
            json.insert(json.size() - 2, std::string(",\n") + c.object);
            start(json);
            // The case's wording decides where the player stands: without "through" in that text
            // the player would go to x = 10 and the wall in front of the car would no longer be
            // tested.
            const bool throughWall = std::string(c.what).find("through") != std::string::npos;
            component<bt::CombatCharacter>("/Player").placeAt(throughWall ? bt::Vec3(0, 0, 1.5f) : bt::Vec3(10, 0, 0));
            object("/Player").transform().setRotation(bt::math::fromEuler(0, 0, 0));
            step();
            EXPECT_FALSE(onFoot().showGui) << c.what << ": no prompt";
            if (type == bt::VehicleKitSettings::MOBILE)
            {
                EXPECT_FALSE(on("/UI/InOut")) << c.what << ": no button either";
            }
            press();
            EXPECT_FALSE(car().isPlayerIn) << c.what << ": a press does nothing";
            EXPECT_TRUE(bodyShown()) << c.what;
        }
    }
}

TEST_F(EnterExitTest, LeavingIsRefusedForASecondAfterGettingInWhateverTheFrameRate)
{
    struct Case
    {
        float afterSeconds;
        bool getsOut;
    };
    // The two times lie on either side of one second, and the different frame rates show that the
    // refusal is measured in time and not in frames.
    const Case cases[] = {{0.9f, false}, {1.1f, true}};
    for (float fps : {30.0f, 60.0f, 144.0f})
    {
        for (const Case& c : cases)
        {
            world.reset();
            world = std::make_unique<bt::World>();
            start(scene());
            const float dt = 1.0f / fps;
            bt::InputKit::pressButton("InOutCar");
            step(1, dt);
            ASSERT_TRUE(car().isPlayerIn);
            // The loop below stops one frame short, so that the press falls in the frame that
            // reaches the time. At 30 fps and 0.9 s, 26 frames bring 0.867 s and the 27th has the
            // press; at 144 fps it is the 130th, at 0.903 s. The 1e-4 keeps rounding in the summed
            // time from costing an extra frame.
            const float gotIn = bt::Time::time();
            // The next press lands in the first frame at or after the given time since getting in.
            while (bt::Time::time() + dt < gotIn + c.afterSeconds - 1e-4f)
            {
                step(1, dt);
            }
            bt::InputKit::pressButton("InOutCar");
            step(1, dt);
            EXPECT_NEAR(bt::Time::time() - gotIn, c.afterSeconds, dt) << fps << " fps";
            EXPECT_EQ(!car().isPlayerIn, c.getsOut)
                << "a press " << c.afterSeconds << " s after getting in, " << fps << " fps";
        }
    }
}

TEST_F(EnterExitTest, ThePromptNamesTheKitsKey)
{
    start(scene());
    // The key as the engine names it.
    EXPECT_EQ(EnterExitPlayer::promptText(), "Press ''" + bt::keyName(bt::keyFromName("F")) + "'' key to Get In");
}

TEST_F(EnterExitTest, ARemappedGetInKeyGetsInTheOldOneNoLongerDoesAndThePromptNamesIt)
{
    bt::SavedSettings::open(":memory:");
    start(scene());
    const ControlAction& getIn = *Controls::action("InOutCar");
    ASSERT_TRUE(Controls::setKey(getIn, *KeyInput::parse("G")));
    EXPECT_EQ(EnterExitPlayer::promptText(), "Press ''G'' key to Get In");
    // Plays the key itself instead of pressing the named button, so that the binding from key to
    // button is what gets tested.
    const auto key = [this](const std::string& name)
    {
        std::string error;
        auto s = bt::InputScript::parse("1 key " + name, error);
        ASSERT_TRUE(s) << error;
        bt::Input::playScript(*s);
        step(2);
    };
    key("f");
    EXPECT_FALSE(car().isPlayerIn) << "the kit's key no longer gets in";
    key("g");
    EXPECT_TRUE(car().isPlayerIn);
    // Waits out the refusal to leave; otherwise the f press would prove nothing about the key.
    step(70);
    key("f");
    EXPECT_TRUE(car().isPlayerIn) << "nor out";

    // Back to the defaults: the kit's key again.
    Controls::reset();
    EXPECT_EQ(EnterExitPlayer::promptText(), "Press ''F'' key to Get In");
    // The refusal has long passed, so only the restored binding keeps g from letting the player
    // out.
    key("g");
    EXPECT_TRUE(car().isPlayerIn);
    key("f");
    EXPECT_FALSE(car().isPlayerIn);
    bt::SavedSettings::close();
}

TEST_F(EnterExitTest, GettingInHandsEverythingToTheCarAndTakesItOffItsPath)
{
    start(scene());
    press();
    // As a child at the car's origin, the player is carried along wherever the car goes.
    EXPECT_EQ(player().transform().parent(), &object("/Car").transform());
    EXPECT_EQ(player().transform().localPosition(), bt::Vec3(0.0f));
    EXPECT_FALSE(bodyShown());
    EXPECT_TRUE(on("/CarCamera"));
    EXPECT_EQ(component<bt::VehicleCamera>("/CarCamera").targetTransform(), &object("/Car").transform());
    EXPECT_FALSE(on("/TpsCamera"));
    EXPECT_FALSE(on("/UI/TpsControls"));
    EXPECT_TRUE(on("/UI/CarControls"));
    EXPECT_TRUE(on("/UI/Dashboard"));
    EXPECT_EQ(component<bt::VehicleDashboard>("/UI/Dashboard").controller.get(), &controller());
    EXPECT_TRUE(controller().enabled());
    EXPECT_TRUE(controller().canControl);
    EXPECT_TRUE(controller().engineRunning) << "started by \"StartEngine\"";
    // The path mover and a kinematic body would both keep the car from answering to physics, so
    // both are switched off.
    EXPECT_FALSE(component<bt::SplineMover>("/Car").enabled());
    EXPECT_FALSE(component<bt::SplineMover>("/Car").isMoving());
    // This is the trigger box ahead of the car, on its root; the solid body collider sits on a
    // child and is not meant here.
    EXPECT_FALSE(component<bt::BoxCollider>("/Car").enabled());
    EXPECT_FALSE(component<bt::RigidBody>("/Car").isKinematic());
    EXPECT_FALSE(on("/Car/Driver"));
    // The player is now inside the car's body collider, where a solid capsule on a body moved by
    // physics would push against it.
    EXPECT_TRUE(player().getComponent<bt::CapsuleCollider>()->isTrigger());
    EXPECT_TRUE(player().getComponent<bt::RigidBody>()->isKinematic());
    EXPECT_FALSE(player().getComponent<bt::OnFootController>()->enabled());
}

TEST_F(EnterExitTest, ACarThatStartsWhileThePlayerDrivesLeavesTheDrivingPanelOn)
{
    start(scene());
    getIn();
    // The driving panel is hidden once the first frame of play is over; a car starting later must
    // not repeat that while the panel is in use.
    world->createObject("Traffic").addComponent<EnterExitCar>(); // as the spawner brings new cars in
    step(3);
    EXPECT_TRUE(on("/UI/Dashboard"));
}

TEST_F(EnterExitTest, PressesWithinASecondOfGettingInAreIgnoredAndALaterOneLetsThePlayerOut)
{
    start(scene());
    // The button is pressed at the start of each group of frames: first to get in, again after 30
    // frames, 0.5 s, where it is refused, and last after 70 frames, about 1.17 s, where it lets
    // the player out.
    press(30);
    press(20);
    EXPECT_TRUE(car().isPlayerIn);
    step(20);
    press();
    EXPECT_FALSE(car().isPlayerIn);
    EXPECT_FALSE(car().opened);
    EXPECT_EQ(player().transform().parent(), nullptr);
}

TEST_F(EnterExitTest, GettingOutPutsThePlayerUprightBesideTheCarAndLeavesTheCarParked)
{
    start(scene());
    getIn();
    // The car rolls onto its right side before the player climbs out (up through the left door).
    component<bt::RigidBody>("/Car").setKinematic(true);
    // The body was made kinematic first, so that physics does not move the car out of this pose
    // before the exit is compared.
    object("/Car").transform().setRotation(bt::math::fromEuler(0, 30, -90));
    // Read before the press, while the marker on the left side points upward; the player must come
    // out there but not take on the car's tilt.
    const bt::Vec3 exit = car().getOutPosition->transform().position();
    press();
    EXPECT_NEAR(glm::distance(player().transform().position(), exit), 0.0f, 0.05f);
    EXPECT_NEAR(bt::math::angle(player().transform().up(), bt::math::up()), 0.0f, 1e-3f);
    EXPECT_TRUE(bodyShown());
    EXPECT_TRUE(on("/TpsCamera"));
    EXPECT_TRUE(on("/UI/TpsControls"));
    EXPECT_FALSE(on("/UI/CarControls"));
    EXPECT_FALSE(on("/CarCamera"));
    EXPECT_FALSE(on("/UI/Dashboard"));
    EXPECT_FALSE(controller().canControl);
    EXPECT_FALSE(player().getComponent<bt::CapsuleCollider>()->isTrigger());
    EXPECT_FALSE(player().getComponent<bt::RigidBody>()->isKinematic());
    EXPECT_TRUE(player().getComponent<bt::OnFootController>()->enabled());
    EXPECT_FALSE(component<bt::SplineMover>("/Car").enabled()) << "the car does not go back to its path";
    step(10);
    EXPECT_FALSE(controller().canControl) << "a car without the player takes no driving input";
}

TEST_F(EnterExitTest, GettingOutTakesTheFirstSpotWithRoomAndWithNoneThePlayerStaysIn)
{
    // Walls placed around the stopped car (its centre at (0, 0, 5), the left door toward -x).
    struct Wall
    {
        const char* name;
        bt::Vec3 position;
        bt::Vec3 size;
    };
    const Wall left{"WallLeft", {-1.5f, 1.5f, 5}, {0.4f, 3, 6}};
    const Wall right{"WallRight", {1.5f, 1.5f, 5}, {0.4f, 3, 6}};
    const Wall ceiling{"Ceiling", {0, 2.4f, 5.5f}, {2.6f, 0.4f, 5}};
    const Wall back{"WallBack", {0, 1.5f, 2.4f}, {2.6f, 3, 0.4f}};
    struct Spot
    {
        std::vector<Wall> walls;
        std::string where; // "left", "right", "roof", "behind" or "" (refused)
    };
    // Each row blocks one spot more than the last, which fixes the order tried: left, right, roof,
    // behind. The ceiling covers z = 3 to 8 and so leaves the place behind the tail open; the back
    // wall at z = 2.2 to 2.6 closes that.
    const Spot spots[] = {{{}, "left"},
                          {{left}, "right"},
                          {{left, right}, "roof"},
                          {{left, right, ceiling}, "behind"},
                          {{left, right, ceiling, back}, ""}};
    for (const Spot& spot : spots)
    {
        SCOPED_TRACE(spot.where);
        world.reset();
        world = std::make_unique<bt::World>();
        start(scene());
        getIn();
        step(60); // the car settles on the ground
        // The walls come after getting in: the back wall would otherwise stand between the player
        // at z = 1.5 and the tail at z = 3 and block the way in.
        for (const Wall& wall : spot.walls)
        {
            bt::SceneObject& o = world->createObject(wall.name);
            o.transform().setPosition(wall.position);
            o.addComponent<bt::BoxCollider>().size = wall.size;
        }
        const bt::Vec3 carAt = object("/Car").transform().position();
        press();
        if (spot.where.empty())
        {
            // With no room, the driving state has to stay as it was: a half-done exit would leave
            // the player neither in nor out.
            EXPECT_TRUE(car().isPlayerIn) << "no room anywhere: the player stays in";
            EXPECT_TRUE(car().opened) << "and can still get out later";
            EXPECT_EQ(player().transform().parent(), &object("/Car").transform());
            EXPECT_FALSE(bodyShown());
            EXPECT_TRUE(controller().canControl);
            bt::destroyNow(object("/WallBack"));
            step(2);
            press();
            EXPECT_FALSE(car().isPlayerIn) << "room behind the car once the wall is gone";
            continue;
        }
        ASSERT_FALSE(car().isPlayerIn);
        const bt::Vec3 d = player().transform().position() - carAt;
        if (spot.where == "left" || spot.where == "right")
        {
            EXPECT_NEAR(d.x, spot.where == "left" ? -1.5f : 1.5f, 0.1f);
            EXPECT_NEAR(d.z, 0.0f, 0.1f);
        }
        else if (spot.where == "roof")
        {
            // The top of the body collider is 0.8 + 0.5 = 1.3 above the car's origin, so a height
            // over 1.2 means standing on the roof.
            EXPECT_GT(d.y, 1.2f);
            EXPECT_NEAR(d.x, 0.0f, 0.1f);
        }
        else
        {
            EXPECT_LT(d.z, -2.4f);
            EXPECT_NEAR(d.x, 0.0f, 0.1f);
        }
    }
}

TEST_F(EnterExitTest, AfterGettingOutTheThirdPersonCameraLooksTheWayTheCarFaces)
{
    start(scene());
    ThirdPersonCamera& camera = object("/TpsCamera").addComponent<ThirdPersonCamera>();
    camera.Target = bt::Ref<bt::CombatCharacter>(&component<bt::CombatCharacter>("/Player"));
    step();
    getIn();
    // Driven round to face east-south-east before stopping.
    component<bt::RigidBody>("/Car").setKinematic(true);
    object("/Car").transform().setRotation(bt::math::fromEuler(0, 120, 0));
    press();
    ASSERT_FALSE(car().isPlayerIn);
    const bt::Vec3 f = object("/TpsCamera").transform().forward();
    // atan2 of x and z gives the heading from +z toward +x, so a forward with x = 0.87 and z =
    // -0.5 comes out as 120 degrees. deltaAngle keeps the comparison right across the wrap at 180.
    EXPECT_NEAR(bt::math::deltaAngle(std::atan2(f.x, f.z) * bt::math::RAD2DEG, 120.0f), 0.0f, 2.0f);
    EXPECT_NEAR(f.y, 0.0f, 0.1f) << "level, behind the player";
}

TEST_F(EnterExitTest, BailingOutAtSpeedThrowsThePlayerDownHurtByTheSpeedAndTheyGetUpAfterAMoment)
{
    // The player with a figure and health; the car rolled at these speeds when the player jumps.
    std::string withBody = scene();
    const std::string figureless = R"({"type": "CombatCharacter", "makeFigure": false})";
    // The searched text must occur in the scene exactly as written here; if it is not found,
    // replace throws.
    withBody.replace(withBody.find(figureless), figureless.size(),
                     R"({"type": "CombatCharacter"}, {"type": "CharacterHealth", "Health": 100, "MaxHealth": 100})");
    struct Case
    {
        float kmh;
        bool thrown;
        float damage;
    };
    // Damage grows by one for each km/h above 20: 50 costs 30 and 90 costs 70. At 10 the player
    // gets out unhurt and stays on their feet.
    for (const Case c : {Case{10.0f, false, 0.0f}, Case{50.0f, true, 30.0f}, Case{90.0f, true, 70.0f}})
    {
        SCOPED_TRACE(c.kmh);
        world.reset();
        world = std::make_unique<bt::World>();
        start(withBody);
        getIn();
        controller().drive(0.0f, 0.0f);
        component<bt::RigidBody>("/Car").setVelocity(object("/Car").transform().forward() * (c.kmh / 3.6f));
        step();
        // The frame just run may have changed the speed, so the expected damage is worked out from
        // the speed right before the jump, with 3 points of leeway.
        const float speed = controller().speedKmh();
        press();
        ASSERT_FALSE(car().isPlayerIn);
        const bt::CombatCharacter& character = component<bt::CombatCharacter>("/Player");
        const CharacterHealth& health = component<CharacterHealth>("/Player");
        EXPECT_EQ(character.isKnockedDown(), c.thrown);
        EXPECT_NEAR(100.0f - health.Health, c.thrown ? speed - 20.0f : 0.0f, 3.0f) << "at " << speed << " km/h";
        if (!c.thrown)
        {
            continue;
        }
        const bt::Vec3 jumpedAt = player().transform().position();
        EXPECT_TRUE(character.isRagdoll());
        step(240);
        EXPECT_FALSE(character.isKnockedDown()) << "up again";
        EXPECT_TRUE(character.isAlive());
        EXPECT_FALSE(character.isRagdoll());
        // The car faces +z, so a throw along its path shows as a gain in z.
        EXPECT_GT(player().transform().position().z - jumpedAt.z, 1.0f) << "thrown along with the car";
        EXPECT_NEAR(player().transform().position().y, 0.0f, 0.1f) << "standing on the ground";
        EXPECT_FALSE(player().getComponent<bt::CapsuleCollider>()->isTrigger());
    }
}

TEST_F(EnterExitTest, LeavingStopsTheEngineUnlessTheKitKeepsEnginesRunningAndGettingBackInRestartsIt)
{
    for (bool keep : {false, true})
    {
        world.reset();
        world = std::make_unique<bt::World>();
        start(scene(bt::VehicleKitSettings::KEYBOARD, keep));
        getIn();
        press();
        ASSERT_FALSE(car().isPlayerIn);
        EXPECT_EQ(controller().engineRunning, keep);
        // Back to the car and in again.
        component<bt::CombatCharacter>("/Player").placeAt(bt::Vec3(-1.9f, 0, 5));
        // At x = -1.9 the player is 1 m from the car's left side; a yaw of 90 turns them toward +x
        // to face it.
        player().transform().setRotation(bt::math::fromEuler(0, 90, 0));
        step(2);
        press();
        EXPECT_TRUE(car().isPlayerIn) << keep;
        EXPECT_TRUE(controller().engineRunning) << keep;
    }
}
TEST_F(EnterExitTest, GettingInWithinTheCarsFirstSecondKeepsItsDriverHiddenAfterwardsToo)
{
    start(scene());
    const CarComponents& parts = component<CarComponents>("/Car");
    press(); // at once: the car's driver is seated one second after it started
    ASSERT_TRUE(car().isPlayerIn);
    // 90 frames run 1.5 s, past the moment at which the driver is seated, and that must not undo
    // the hiding.
    step(90);
    EXPECT_FALSE(on("/Car/Driver")) << "no driver shown in the player's seat";
    EXPECT_TRUE(parts.init);
    EXPECT_TRUE(parts.driving);
    press();
    ASSERT_FALSE(car().isPlayerIn);
    step(30);
    EXPECT_FALSE(on("/Car/Driver"));
    EXPECT_TRUE(object("/Car/Driver").transform().parent()) << "a hidden driver does not fall out";
}

TEST_F(EnterExitTest, ACarSwitchedOffJustAfterGettingInCanBeEnteredAgain)
{
    start(scene());
    press();
    // temp is on during the refusal after getting in, which is when the car gets switched off
    // here.
    ASSERT_TRUE(car().temp);
    step(10);
    // Into the pool within its refusal window, the player taken out and put back on foot first.
    player().transform().setParent(nullptr);
    // The player was detached first: as a child of the car, they would be switched off with it.
    object("/Car").setActive(false);
    object("/Player/Body").setActive(true);
    // Two seconds, longer than the refusal lasts, pass while the car is off, so it cannot simply
    // run out as in normal play.
    step(120);
    object("/Car").setActive(true);
    step();
    // A flag left over from the interrupted ride could make the car refuse the next player or take
    // them for already inside.
    EXPECT_FALSE(car().opened);
    EXPECT_FALSE(car().temp);
    EXPECT_FALSE(car().isPlayerIn);
    // The message goes straight to the car, with no aiming or button press, and takes effect at
    // once without a frame.
    bt::sendMessage(object("/Car"), "Act", player().ref(), bt::Receiver::Optional);
    EXPECT_TRUE(car().isPlayerIn);
}
} // namespace
} // namespace game
