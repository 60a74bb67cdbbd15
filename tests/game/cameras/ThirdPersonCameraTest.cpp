/*
 * Runs a ThirdPersonCamera behind a CombatCharacter and checks its orbit, its handling of walls,
 * the points it aims at, and its views in cover, in death and after a hit. Tests build a scene
 * from JSON, feed look axes and buttons through InputKit, step, and read the camera and the
 * character's fire and look targets. Many run dozens of frames first, because the camera blends
 * toward its preset and an early reading would catch it on the way. An axis keeps its value until
 * it is set again, so tests put it back to zero.
 */
#include "game/cameras/ThirdPersonCamera.h"

#include "engine/content/Template.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "kits/input/InputKit.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/KitGun.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// A character held in place (kinematic) on a ground, and the camera following it.
std::string scene(const std::string& extraObjects = "", const std::string& cameraFields = "")
{
    // Both arguments are spliced in as raw JSON and must begin with a comma: cameraFields lands
    // inside the ThirdPersonCamera component, extraObjects after the last object. Left empty, they
    // still give a valid scene.
    return R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "scale": [400, 1, 400], "components": [{"type": "BoxCollider"}]},
      {"name": "Player", "tag": "Player", "components": [{"type": "RigidBody", "isKinematic": true},
        {"type": "CombatCharacter", "makeFigure": false}]},
      {"name": "Cam", "position": [0, 5, -5], "components": [{"type": "Camera"},
        {"type": "ThirdPersonCamera", "Target": "/Player:CombatCharacter")" +
           cameraFields + R"(}]})" + extraObjects + "]}";
}

class ThirdPersonCameraTest : public bt::test::SceneFixture
{
protected:
    // Includes the first frame. A test that must change something before any frame has run calls
    // load itself.
    void start(const std::string& json)
    {
        load(json);
        step();
    }
    ThirdPersonCamera& cam() { return component<ThirdPersonCamera>("/Cam"); }
    bt::CombatCharacter& player() { return component<bt::CombatCharacter>("/Player"); }
    bt::Vec3 camPosition() { return object("/Cam").transform().position(); }
    // One frame with the look axes at these values.
    void look(float x, float y)
    {
        bt::InputKit::setAxis("CnMouse X", x);
        bt::InputKit::setAxis("CnMouse Y", y);
        step();
        // Without this the camera would go on turning in each later step.
        bt::InputKit::setAxis("CnMouse X", 0);
        bt::InputKit::setAxis("CnMouse Y", 0);
    }
};

TEST_F(ThirdPersonCameraTest, HoldingForwardWalksStraightAwayFromTheCamera)
{
    // A character free to walk and its on-foot controls; the orbit looks along +Z, then 40° right.
    for (const float heading : {0.0f, 40.0f})
    {
        SCOPED_TRACE(heading);
        world.reset();
        world = std::make_unique<bt::World>();
        // The shared scene holds its character kinematic, so this one has its own, with a
        // character that walks and the controls that turn the axis into steps.
        start(R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "scale": [400, 1, 400], "components": [{"type": "BoxCollider"}]},
          {"name": "Player", "tag": "Player", "components": [{"type": "CombatCharacter", "makeFigure": false},
            {"type": "OnFootController"}]},
          {"name": "Cam", "components": [{"type": "Camera", "isMain": true},
            {"type": "ThirdPersonCamera", "Target": "/Player:CombatCharacter", "Horizontal": )" +
              std::to_string(heading) + "}]}]}");
        step(30);
        const bt::Vec3 from = player().position();
        bt::InputKit::setAxis("Vertical", 1.0f);
        step(180);
        bt::InputKit::setAxis("Vertical", 0.0f);
        const bt::Vec3 walked = player().position() - from;
        // The walk has to be long enough for its direction to mean something; a character that is
        // stuck would give a random heading.
        ASSERT_GT(bt::math::length(walked), 3.0f);
        // With x first, 0 is +Z and positive angles turn toward +X: a walk of (1.93, 2.30) gives
        // 40 degrees.
        const float walkedHeading = std::atan2(walked.x, walked.z) * bt::math::RAD2DEG;
        EXPECT_NEAR(bt::math::deltaAngle(heading, walkedHeading), 0.0f, 0.05f);
    }
}

TEST_F(ThirdPersonCameraTest, WithoutATargetTheCameraNeitherMovesNorZooms)
{
    load(scene());
    // Cleared before any frame has run, so the camera must still be exactly where the scene put
    // it.
    cam().Target.reset();
    look(50, 50);
    step(30);
    EXPECT_EQ(camPosition(), bt::Vec3(0, 5, -5));
    EXPECT_EQ(component<bt::Camera>("/Cam").fieldOfView, 60.0f);
    EXPECT_EQ(cam().Horizontal, 0.0f);
}

TEST_F(ThirdPersonCameraTest, PitchStopsAtItsLimitsAndAYawStepOverHalfATurnGoesTheShortWay)
{
    start(scene("", R"(, "HorizontalRotateSpeed": 1)"));
    // At speed 1 an axis unit is one degree. A turn of 270 right is the same as 90 left, and the
    // stored angle is the short one: 270 - 360 = -90.
    look(270, 0);
    EXPECT_FLOAT_EQ(cam().Horizontal, -90.0f);
    look(0, -100);
    EXPECT_FLOAT_EQ(cam().Vertical, 70.0f) << "looking down at most 70 degrees";
    // The way from 70 to -35 is 105 degrees, more than one look of 100 covers at a degree per
    // unit, so a second follows to press against the limit.
    look(0, 100);
    look(0, 10);
    EXPECT_FLOAT_EQ(cam().Vertical, -35.0f) << "looking up at most 35 degrees";
}

TEST_F(ThirdPersonCameraTest, InAPauseTheViewNeitherTurnsNorBlendsButStaysPinnedToTheCharacter)
{
    start(scene());
    step(20);
    bt::Time::setTimeScale(0.0f);
    step(); // places the camera by the blend of the last running frame
    const bt::Vec3 before = camPosition();
    const bt::Vec3 offset = cam().currentOffset();
    // A teleport during the pause: the camera has to shift by the same 5 m although its angles and
    // its blend stand still.
    player().placeAt(bt::Vec3(5, 0, 0));
    look(40, 40);
    EXPECT_EQ(cam().Horizontal, 0.0f);
    EXPECT_EQ(cam().Vertical, 0.0f);
    EXPECT_EQ(cam().currentOffset(), offset);
    EXPECT_NEAR(glm::distance(camPosition(), before + bt::Vec3(5, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(ThirdPersonCameraTest, ASolidWallPullsTheCameraInFrontOfItButTriggersAndThePlayersBodiesDoNot)
{
    start(scene());
    step(180); // settled on the standing preset
    const bt::Vec3 free = camPosition();
    // The wall will stand around z = -1.5, so the free camera must be farther back than that or
    // nothing would be in its way.
    ASSERT_LT(free.z, -2.0f);

    bt::SceneObject& wall = world->createObject("Wall");
    wall.transform().setPosition(bt::Vec3(0, 1.5f, -1.5f));
    auto& box = wall.addComponent<bt::BoxCollider>();
    box.size = bt::Vec3(10, 10, 0.2f);
    // Taken while the camera is still in its free place; the pull away from the wall is measured
    // along this view direction.
    const bt::Vec3 forward = object("/Cam").transform().forward();
    step();
    const bt::Vec3 head = player().transform().position() + cam().headPosition;
    bt::RaycastHit hit;
    // The test repeats the line from the head to the free place. It has to hit, because hit.point
    // is used next.
    ASSERT_TRUE(bt::Physics::raycast(head, bt::math::normalized(free - head), hit));
    // The camera stops WALL_PULL in front of the wall's face and not on it.
    EXPECT_NEAR(glm::distance(camPosition(), hit.point + ThirdPersonCamera::WALL_PULL * forward), 0.0f, 1e-3f);

    struct Case
    {
        const char* what;
        bool trigger;
        const char* bodyTag;
    };
    // The cases run in turn on the same wall. The second makes it solid again, so that the tag
    // alone has to let the camera through.
    for (const Case& c : {Case{"a trigger", true, nullptr}, Case{"a body tagged Player", false, "Player"}})
    {
        box.setTrigger(c.trigger);
        if (c.bodyTag)
        {
            // Kinematic, so that the wall stays where it is instead of falling.
            wall.addComponent<bt::RigidBody>().setKinematic(true);
            wall.setTag(c.bodyTag);
        }
        step();
        EXPECT_NEAR(glm::distance(camPosition(), free), 0.0f, 1e-3f) << c.what;
    }
}

TEST_F(ThirdPersonCameraTest, AWallAtTheCharactersBackLiftsTheCameraOverTheHeadAndOnlyALowCeilingHidesTheFigure)
{
    // The character has a drawn part; a wall stands right behind it, its face 0.05 m from the body.
    start(scene(
        R"(, {"name": "Wall", "position": [0, 3, -0.5], "components": [{"type": "BoxCollider", "size": [10, 6, 0.2]}]})"));
    bt::SceneObject& part = world->createObject("Part");
    // Makes it part of the figure, which is what the camera hides, and gives it the path
    // "/Player/Part" used below.
    part.transform().setParent(&object("/Player").transform());
    part.addComponent<bt::MeshRenderer>();
    step(120);
    const bt::Camera& eye = component<bt::Camera>("/Cam");
    // The body is a capsule of the character's radius and height; its head is the upper cap's centre.
    const float radius = player().move.radius;
    const bt::Vec3 head = player().position() + bt::Vec3(0, player().currentHeight() - radius, 0);
    const bt::Vec3 at = camPosition();
    // The point on the capsule's axis closest to the camera: its height is held between the
    // centres of the lower and upper caps. A camera above the head is measured from the head, one
    // beside the body from its own height. Adding the near plane to the radius keeps the body from
    // being cut open in the picture.
    const bt::Vec3 nearestOfBody(0, std::clamp(at.y, radius, head.y), 0);
    // The wall is centred at z = -0.5 and is 0.2 thick, so its near face is at -0.4.
    EXPECT_GT(at.z, -0.4f) << "in front of the wall";
    EXPECT_GE(glm::distance(at, nearestOfBody), radius + eye.nearClipPlane)
        << "outside the body: " << at.x << ", " << at.y << ", " << at.z;
    // A point behind the camera can also give x and y between 0 and 1, so the depth is checked
    // first.
    const bt::Vec3 seen = eye.worldToViewportPoint(head);
    EXPECT_GT(seen.z, 0.0f);
    EXPECT_TRUE(seen.x > 0.0f && seen.x < 1.0f && seen.y > 0.0f && seen.y < 1.0f) << "the head is in the picture";
    EXPECT_LT(object("/Cam").transform().forward().y, -0.2f) << "the view tips down over the head";
    // View and aim are separate here. If shots followed the tipped view, they would end in the
    // ground close by instead of more than 50 m ahead.
    EXPECT_GT(cam().aimForward().y, -0.05f) << "but aims straight on";
    EXPECT_GT(player().fireTarget().z, 50.0f);
    EXPECT_FALSE(cam().hidesFigure());
    EXPECT_TRUE(component<bt::MeshRenderer>("/Player/Part").enabled());

    // A ceiling just over the head leaves no way out of the body: the figure is hidden, and shown
    // again once the camera is clear.
    bt::SceneObject& ceiling = world->createObject("Ceiling");
    // Centred at 2.2 and 0.4 thick, so its underside is at 2.0, the height the camera must stay
    // below.
    ceiling.transform().setPosition(bt::Vec3(0, 2.2f, 0));
    ceiling.addComponent<bt::BoxCollider>().size = bt::Vec3(10, 0.4f, 10);
    step(2);
    EXPECT_LT(camPosition().y, 2.0f);
    EXPECT_TRUE(cam().hidesFigure());
    EXPECT_FALSE(component<bt::MeshRenderer>("/Player/Part").enabled());
    // Both obstacles go, which gives the camera its full distance back.
    ceiling.setActive(false);
    object("/Wall").setActive(false);
    step(2);
    EXPECT_FALSE(cam().hidesFigure());
    EXPECT_TRUE(component<bt::MeshRenderer>("/Player/Part").enabled());
}

TEST_F(ThirdPersonCameraTest, FireWithNobodyInTheConeAimsStraightAheadAsWithoutIt)
{
    // One soldier behind the camera, one far off to the side.
    start(scene(
        R"(, {"name": "Behind", "position": [0, 0, -20], "components": [{"type": "RigidBody", "isKinematic": true},
        {"type": "CombatCharacter", "makeFigure": false}]},
      {"name": "Aside", "position": [40, 0, 10], "components": [{"type": "RigidBody", "isKinematic": true},
        {"type": "CombatCharacter", "makeFigure": false}]})"));
    step(60);
    // Taken before the button is pressed, to compare with the aim while firing: a soldier outside
    // the cone must not draw it aside.
    const bt::Vec3 fireTarget = player().fireTarget();
    bt::InputKit::setButton("Fire", true);
    step();
    bt::InputKit::setButton("Fire", false);
    const bt::Vec3 camPos = camPosition();
    const bt::Vec3 ahead = camPos + ThirdPersonCamera::AIM_DISTANCE * object("/Cam").transform().forward();
    // With nothing in the way, the fire point and the look point both lie AIM_DISTANCE straight
    // ahead of the camera.
    EXPECT_NEAR(glm::distance(player().fireTarget(), ahead), 0.0f, 1e-2f);
    EXPECT_NEAR(glm::distance(player().lookTarget(), ahead), 0.0f, 1e-2f);
    EXPECT_NEAR(glm::distance(fireTarget, player().fireTarget()), 0.0f, 0.5f);
    EXPECT_NEAR(cam().lastTargetDistance(), ThirdPersonCamera::AIM_DISTANCE, 1e-2f) << "the ray hit nothing";
}

TEST_F(ThirdPersonCameraTest, TheFirePointIsTheNearestSolidHitBeyondTheHeadPastTriggers)
{
    start(scene(
        R"(, {"name": "Wall", "position": [0, 1.5, 10], "components": [{"type": "BoxCollider", "size": [10, 10, 0.2]}]},
      {"name": "Haze", "position": [0, 1.5, 5], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 10, 0.2]}]})"));
    step(180);
    // A small box just in front of the lens, nearer than the character's head.
    const bt::Vec3 forward = object("/Cam").transform().forward();
    bt::SceneObject& lens = world->createObject("Lens");
    // One metre ahead of the camera and so on its line of aim. Taking the first hit from the lens
    // would put the fire point on this box, and the character would shoot backwards.
    lens.transform().setPosition(camPosition() + forward);
    lens.addComponent<bt::BoxCollider>().size = bt::Vec3(0.1f);
    step();

    const bt::Vec3 camPos = camPosition();
    // The wall is centred at z = 10 and 0.2 thick, so its near face is at 9.9. The haze at z = 5
    // comes first on the ray but is a trigger.
    EXPECT_NEAR(player().fireTarget().z, 9.9f, 0.02f) << "on the wall's face";
    EXPECT_NEAR(cam().lastTargetDistance(), glm::distance(camPos, player().fireTarget()), 1e-3f);
    const bt::Vec3 ahead = camPos + ThirdPersonCamera::AIM_DISTANCE * object("/Cam").transform().forward();
    EXPECT_NEAR(glm::distance(player().lookTarget(), ahead), 0.0f, 1e-2f) << "the look point stays far ahead";
}

TEST_F(ThirdPersonCameraTest, ZoomAimsAtTheAlignedCharacterAndTheEarlierOfTwoEquallyAlignedOnes)
{
    // Two soldiers on the very same spot ahead, told apart by their height.
    const std::string soldier = R"({"type": "CombatCharacter", "makeFigure": false, "move": {"standingHeight": )";
    start(
        scene(R"(, {"name": "Tall", "position": [0.6, 0, 20], "components": [{"type": "RigidBody", "isKinematic": true},
        )" + soldier +
              R"(2}}]},
      {"name": "Short", "position": [0.6, 0, 20], "components": [{"type": "RigidBody", "isKinematic": true},
        )" + soldier +
              R"(1.5}}]})"));
    step(60);
    bt::InputKit::setButton("Zoom", true);
    step();
    bt::InputKit::setButton("Zoom", false);
    const bt::CombatCharacter& tall = component<bt::CombatCharacter>("/Tall");
    // The aim is at 80% of the height: 1.6 m for the tall one against 1.2 m for the short one.
    // Standing on one spot they are equally aligned, so only the height shows which was taken, and
    // Tall comes first in the scene.
    const bt::Vec3 expected = tall.position() + bt::Vec3(0, tall.currentHeight() * 0.8f, 0);
    EXPECT_NEAR(glm::distance(player().lookTarget(), expected), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(player().fireTarget(), expected), 0.0f, 1e-4f);
}

TEST_F(ThirdPersonCameraTest, TakingCoverMakesTheFollowedPivotGlideAndAFirstFrameInCoverStillTurnsProperly)
{
    // A character free to walk, 1.5 m in front of a low wall; the camera has no target yet.
    start(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "scale": [400, 1, 400], "components": [{"type": "BoxCollider"}]},
      {"name": "Wall", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "center": [0, 0.5, 0],
        "size": [4, 1, 0.5]}, {"type": "CoverObject"}]},
      {"name": "Player", "tag": "Player", "components": [{"type": "CombatCharacter", "makeFigure": false}]},
      {"name": "Cam", "components": [{"type": "Camera"}, {"type": "ThirdPersonCamera"}]}]})");
    for (int i = 0; i < 60; ++i)
    {
        // Movement is given again before each step, for as long as the character should walk.
        player().inputMovement(bt::Vec3(0, 0, 1), 1.0f);
        step();
    }
    ASSERT_TRUE(player().isInCover());

    // Set only now, so that the camera's first frame with a character is already one in cover.
    cam().Target = bt::Ref<bt::CombatCharacter>(&player());
    step();
    // A usable rotation is a quaternion of length 1; one left at zero would give 0 here.
    EXPECT_NEAR(glm::length(cam().motorRotation()), 1.0f, 1e-4f) << "a rotation from the very first frame";
    // The first frame with a character starts on it: the camera does not swoop in from elsewhere.
    EXPECT_NEAR(glm::distance(cam().motorPosition(), player().transform().drawnPosition()), 0.0f, 1e-3f);

    // Leaving cover and walking away: the followed pivot glides behind instead of jumping along.
    player().inputLeaveCover();
    float lag = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        player().inputMovement(bt::Vec3(0, 0, -1), 1.0f);
        step();
        // The largest gap is kept, because the glide closes again and the last frame alone could
        // miss it.
        lag = std::max(lag, glm::distance(cam().motorPosition(), player().transform().drawnPosition()));
    }
    EXPECT_FALSE(player().isInCover());
    EXPECT_GT(lag, 0.05f) << "gliding, not jumping"; // without the glide it follows exactly
    step(120);
    EXPECT_NEAR(glm::distance(cam().motorPosition(), player().transform().drawnPosition()), 0.0f, 1e-2f);
}

TEST_F(ThirdPersonCameraTest, ADeadCharacterGetsTheDeadViewWithTheCrosshairFadingIn)
{
    start(scene());
    // This character has no health component, so the message alone must bring on the dead view.
    bt::sendMessage(object("/Player"), "OnDead");
    step(240);
    const bt::CameraPreset& dead = cam().States.dead;
    // Compared with the camera's own preset, so retuning the dead view does not break the test.
    EXPECT_NEAR(glm::distance(cam().currentPivot(), dead.Pivot), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(cam().currentOffset(), dead.Offset), 0.0f, 1e-3f);
    EXPECT_NEAR(cam().crosshairAlpha(), 1.0f, 1e-3f);
}

TEST_F(ThirdPersonCameraTest, TheCameraTemplateCarriesItsCrosshair)
{
    load(scene());
    // The template is looked up by name and checked through the returned object. Each pointer is
    // asserted before use, so a missing part fails the test instead of crashing it.
    bt::SceneObject* made = bt::instantiate(bt::Templates::find("tps_camera"));
    ASSERT_NE(made, nullptr);
    const ThirdPersonCamera* camera = made->getComponent<ThirdPersonCamera>();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->Crosshair);
    EXPECT_EQ(camera->Crosshair->width(), 64);
    EXPECT_NE(made->getComponent<bt::Camera>(), nullptr);
}
} // namespace
} // namespace game

namespace game
{
namespace
{
TEST_F(ThirdPersonCameraTest, EveryShotShowsATracerAndSparksAndOnlyAHitOnSomethingThatTakesDamageFlashesTheMarker)
{
    // The player holds a gun; a wall stands to the north, a shooting target to the east.
    start(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "scale": [400, 1, 400], "components": [{"type": "BoxCollider"}]},
      {"name": "Player", "tag": "Player", "components": [
        {"type": "CombatCharacter", "makeFigure": false, "startWeapon": 1}],
        "children": [{"name": "Gun", "components": [{"type": "KitGun", "spread": 0, "damage": 100}]}]},
      {"name": "Cam", "components": [{"type": "Camera"}, {"type": "ThirdPersonCamera", "Target": "/Player:CombatCharacter"}]},
      {"name": "Wall", "position": [0, 1, 8], "components": [{"type": "BoxCollider", "size": [6, 3, 0.5]}]},
      {"name": "Target", "position": [8, 1, 0], "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 2},
        {"type": "CharacterHealth"}, {"type": "FallOnDeath"}]}]})");
    bt::KitGun& gun = component<bt::KitGun>("/Player/Gun");
    step();
    const auto shoot = [&](bt::Vec3 at)
    {
        // fire takes a starting point and a direction, so the muzzle is subtracted from the
        // target; with spread 0 the shot goes exactly there. A failed ASSERT leaves only this
        // lambda, and the test goes on.
        ASSERT_TRUE(gun.fire(bt::Vec3(0, 1, 0), at - bt::Vec3(0, 1, 0)));
        step();
    };
    shoot(bt::Vec3(0, 1, 8));
    EXPECT_TRUE(tryObject("/Tracer")) << "a streak from the muzzle";
    // Counts the particles within a metre of the point, so sparks elsewhere do not count.
    const auto sparksAt = [&](bt::Vec3 point)
    {
        int n = 0;
        for (const bt::Particle& p : world->system<bt::ParticleSystem>().particles())
        {
            n += glm::distance(p.position, point) < 1.0f ? 1 : 0;
        }
        return n;
    };
    // The wall is centred at z = 8 and 0.5 thick, so the shot lands on its face at 7.75.
    EXPECT_GT(sparksAt(bt::Vec3(0, 1, 7.75f)), 2) << "sparks fly off the wall";
    EXPECT_TRUE(tryObject("/Impact")) << "a mark stays on the wall";
    EXPECT_EQ(cam().hitMarker(), 0.0f) << "a wall takes no damage: no marker";
    step(30);
    EXPECT_FALSE(tryObject("/Tracer")) << "the tracer is gone in a moment";
    EXPECT_TRUE(tryObject("/Impact"));

    shoot(bt::Vec3(8, 1, 0));
    // A lower bound and not an exact value, since a step has passed since the shot and the marker
    // fades.
    EXPECT_GT(cam().hitMarker(), 0.5f) << "a hit on the target flashes the marker";
    step(30);
    EXPECT_EQ(cam().hitMarker(), 0.0f) << "and it fades";
    // Shot to nothing, the target falls over.
    step(90);
    // The y of the up direction is the cosine of the tilt: 1 when upright, 0.5 at 60 degrees.
    // Below that the target has clearly gone over.
    EXPECT_LT(object("/Target").transform().up().y, 0.5f);
}
} // namespace
} // namespace game
