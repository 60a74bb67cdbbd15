/*
 * Loads small JSON scenes with a player, a camera and sometimes one other character, steps them
 * frame by frame and reads back the camera's offsets, zoom and lean. The order is load, change the
 * scene, step, then compare. Most values glide toward a goal, so tests step many frames before
 * checking an end value and only a few when checking the glide itself. The fixture's helpers find
 * their components by scene path, so a scene must be loaded before they are called.
 */
#include "game/cameras/MobileCamera.h"

#include "engine/render/Camera.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/CoverObject.h"
#include "kits/shooter/TouchController.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
constexpr float DT = 1.0f / 60.0f;

// The player (held in place, with a touch controller) and, if given, one other character.
std::string scene(const std::string& extraObjects = "")
{
    // The extra text is spliced in right after the last object of the array, so it must be empty
    // or begin with a comma. The player has no position and stands at the origin.
    return R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "scale": [400, 1, 400], "components": [{"type": "BoxCollider"}]},
      {"name": "Player", "tag": "Player", "components": [{"type": "RigidBody", "isKinematic": true},
        {"type": "CombatCharacter", "makeFigure": false}, {"type": "TouchController"}]},
      {"name": "Cam", "position": [0, 20, 0], "components": [{"type": "Camera"},
        {"type": "MobileCamera", "Target": "/Player:CombatCharacter"}]})" +
           extraObjects + "]}";
}

// The leading comma lets it follow the camera object in scene(). At 50 m it starts well outside
// the band that pulls the view back.
const std::string OTHER = R"(, {"name": "Other", "position": [0, 0, 50], "components": [
        {"type": "RigidBody", "isKinematic": true}, {"type": "CombatCharacter", "makeFigure": false}]})";

class MobileCameraTest : public bt::test::SceneFixture
{
protected:
    MobileCamera& cam() { return component<MobileCamera>("/Cam"); }
    bt::CombatCharacter& player() { return component<bt::CombatCharacter>("/Player"); }
    bt::TouchController& touch() { return component<bt::TouchController>("/Player"); }
    bt::Vec3 camPosition() { return object("/Cam").transform().position(); }
    // Needs a scene loaded with OTHER, since scene() alone has no such object.
    void putOther(bt::Vec3 at) { component<bt::CombatCharacter>("/Other").placeAt(at); }
};

// The tolerance bounds the length of the whole difference, not each axis: an error of 0.008 on all
// three axes is 0.014 in length and fails a tolerance of 0.01.
void expectNear(const bt::Vec3& a, const bt::Vec3& b, float tolerance, const std::string& what = "")
{
    EXPECT_NEAR(glm::distance(a, b), 0.0f, tolerance) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                                      << ") against (" << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST_F(MobileCameraTest, WithoutATargetNothingMovesAndTheTouchControllerKeepsItsForward)
{
    load(scene());
    // The scene text names a target, so it is cleared before the first step; one frame with a
    // target would already start the glide.
    cam().Target.reset();
    // Differs from the calm view's forward, about (0.707, 0, 0.707), so an overwritten value would
    // show.
    touch().setForward(bt::Vec3(1, 0, 0));
    step(30);
    EXPECT_EQ(camPosition(), bt::Vec3(0, 20, 0));
    EXPECT_EQ(component<bt::Camera>("/Cam").fieldOfView, 60.0f);
    EXPECT_EQ(touch().forward(), bt::Vec3(1, 0, 0));
}

TEST_F(MobileCameraTest, TheFirstFramesGlideOutToTheCalmViewAndHandTheTouchControllerTheViewsForward)
{
    load(scene());
    step();
    // The very first frame's facing weights come from a zero offset: no lean yet.
    EXPECT_EQ(cam().currentTargetOffset(), bt::Vec3(0.0f));
    EXPECT_GT(glm::length(cam().currentOffset()), 0.0f);
    EXPECT_LT(glm::length(cam().currentOffset()), 1.0f) << "gliding out, not jumping";
    step(300);
    expectNear(cam().currentOffset(), cam().CalmOffset, 1e-3f, "calm offset");
    // The view's forward is level, without the camera's downward tilt: (3, 0, 3) divided by its
    // length 4.243 gives 0.707 on x and z, which is yaw 45.
    const bt::Vec3 diagonal = bt::math::normalized(bt::Vec3(3, 0, 3));
    expectNear(cam().Forward(), diagonal, 1e-4f, "forward");
    expectNear(touch().forward(), cam().Forward(), 1e-5f, "touch forward");
    // The sum has no lean term: a lean of the aim point may not shift the camera itself by more
    // than a centimetre.
    expectNear(camPosition(), player().transform().drawnPosition() + cam().CalmOffset, 1e-2f, "camera position");
    EXPECT_NEAR(component<bt::Camera>("/Cam").fieldOfView, 45.0f, 0.01f);
}

TEST_F(MobileCameraTest, OnlyACharacterInsideTheFightingBandPullsTheViewBack)
{
    load(scene(OTHER));
    struct Case
    {
        float distance;
        bool danger;
    };
    // Both ends of the band are open: exactly 5 m and exactly 10 m stay calm, while 9.9 m counts
    // as danger. The player is at the origin, so z is the distance.
    for (const Case c : {Case{7.0f, true}, Case{4.0f, false}, Case{12.0f, false}, Case{5.0f, false}, Case{10.0f, false},
                         Case{9.9f, true}})
    {
        putOther(bt::Vec3(0, 0, c.distance));
        step();
        EXPECT_EQ(cam().zoom() == 1.0f, c.danger) << "at " << c.distance << " m";
        putOther(bt::Vec3(0, 0, 50));
        // Without this wait the zoom held from the 7 m case would still be on when the 4 m case is
        // checked.
        step(120); // back to calm
        ASSERT_EQ(cam().offsetScale(), 0.0f);
    }
}

TEST_F(MobileCameraTest, TheDangerViewIsHeldHalfASecondAfterTheDangerLeftThenComesBackInHalfASecond)
{
    load(scene(OTHER));
    putOther(bt::Vec3(7, 0, 0));
    // 40 frames are 0.67 s, enough for the scale to stop at exactly 1. The offset glides after the
    // scale and gets another 4 s to come within a centimetre.
    step(40, DT);
    ASSERT_EQ(cam().offsetScale(), 1.0f);
    step(240, DT);
    expectNear(cam().currentOffset(), cam().DangerOffset, 1e-2f, "danger offset");

    putOther(bt::Vec3(0, 0, 50));
    step(28, DT); // just under the hold
    EXPECT_GT(cam().zoom(), 0.0f);
    EXPECT_EQ(cam().offsetScale(), 1.0f) << "held";
    // 45 frames after the danger left are 0.75 s: 0.5 s of hold and 0.25 s of the half-second
    // return, so the scale is near 1 - 0.25 / 0.5 = 0.5. The tolerance of 0.1 is worth three
    // frames.
    step(17, DT); // about a quarter second into the way back
    EXPECT_EQ(cam().zoom(), 0.0f);
    EXPECT_NEAR(cam().offsetScale(), 0.5f, 0.1f);
    step(17, DT);
    EXPECT_EQ(cam().offsetScale(), 0.0f) << "calm again a second after the danger left";
}

TEST_F(MobileCameraTest, TheAimPointLeansTheWayTheCharacterFacesAsSeenFromTheCamera)
{
    load(scene());
    step(300);
    const MobileCameraTargetOffsets& lean = cam().TargetOffsets;
    struct Case
    {
        const char* facing;
        float yaw; // the camera looks along yaw 45
        bt::Vec3 expected;
    };
    // The lean follows the facing minus the camera's yaw of 45. For yaw 90 that leaves 45 degrees,
    // and cosine and sine are both 0.707, the square root of 0.5, so Up and Right each count with
    // that weight.
    for (const Case& c :
         {Case{"away from the camera", 45.0f, lean.Up}, Case{"toward the camera", 225.0f, lean.Down},
          Case{"to the view's right", 135.0f, lean.Right}, Case{"to the view's left", -45.0f, lean.Left},
          Case{"half right", 90.0f, (lean.Up + lean.Right) * std::sqrt(0.5f)}})
    {
        player().transform().setRotation(bt::math::fromEuler(0.0f, c.yaw, 0.0f));
        step(240);
        // The perfect offset is the goal and the current one glides to it, hence the looser
        // tolerance on the second check.
        expectNear(cam().perfectTargetOffset(), c.expected, 1e-3f, c.facing);
        expectNear(cam().currentTargetOffset(), c.expected, 1e-2f, c.facing);
    }
}

TEST_F(MobileCameraTest, InCoverTheViewLeansOverTheCoverAndEnteringItGlides)
{
    // A character free to walk, 1.5 m in front of a low wall.
    load(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "scale": [400, 1, 400], "components": [{"type": "BoxCollider"}]},
      {"name": "Wall", "position": [0, 0, 2], "components": [{"type": "BoxCollider",
        "center": [0, 0.5, 0], "size": [4, 1, 0.5]}, {"type": "CoverObject"}]},
      {"name": "Player", "tag": "Player", "components": [{"type": "CombatCharacter", "makeFigure": false}]},
      {"name": "Cam", "components": [{"type": "Camera"}, {"type": "MobileCamera", "Target": "/Player:CombatCharacter"}]}]})");
    // Largest gap, while in cover, between the point the camera follows and the drawn character.
    // Zero would mean the point stuck to the character throughout.
    float lag = 0.0f;
    bool entered = false;
    for (int i = 0; i < 90; ++i)
    {
        player().inputMovement(bt::Vec3(0, 0, 1), 1.0f);
        step();
        if (player().isInCover())
        {
            entered = true;
            lag = std::max(lag, glm::distance(cam().motorPosition(), player().transform().drawnPosition()));
        }
    }
    ASSERT_TRUE(entered);
    EXPECT_GT(lag, 0.01f) << "gliding to the pivot in cover, not jumping";
    const bt::CoverObject& cover = component<bt::CoverObject>("/Wall");
    step(60);
    ASSERT_TRUE(player().isInCover());
    // The expected facing is that of a character in cover who is not aiming, so both conditions
    // are checked before the vector is compared.
    ASSERT_FALSE(player().isAiming());
    expectNear(cam().lookVector(), cover.forward(), 1e-4f, "facing of the cover");
}
} // namespace
} // namespace game
