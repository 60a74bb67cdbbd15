// The built figure's limbs: both hands on the gun, shouldered along the aim or carried low, empty
// hands hanging and swinging against the striding legs, and limp limbs on the death ragdoll.
#include "ShooterTestScene.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/RigidBody.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
using ArmPose = ShooterScene;

// The way from the right palm to the left one: along the gun when both hold it.
Vec3 handLine(const CombatCharacter& c) { return math::normalized(c.handPosition(false) - c.handPosition(true)); }

// Each target is tried in a fresh world, first aiming, then letting go. The aim lasts as long as
// inputZoom() is repeated, so the later run without it is what takes the gun from a raise of 1 to
// 0.
TEST_F(ArmPose, AimingShouldersTheGunWithBothHandsAlongTheAimAndLoweringCarriesItLow)
{
    // Seen from a height of 1.45, the high target is about 30 degrees up (11.5 over 20) and the
    // low one about 17 degrees down (6 over 20). The last two lie well off the way the hero starts
    // out facing.
    struct Case
    {
        const char* what;
        Vec3 target;
    } cases[] = {{"ahead", {0, 1.45f, 20}},
                 {"up high", {0, 1.45f + 11.5f, 20}},
                 {"down low", {0, 1.45f - 6.0f, 20}},
                 {"to the right", {20, 1.45f, 0}},
                 {"behind", {-3, 1.0f, -20}}};
    for (const Case& k : cases)
    {
        world = std::make_unique<World>();
        loadWith(character("Hero", {0, 0, 0}, R"("startWeapon": 1)", gun()));
        run(0.3f);
        // These references belong to this case's world and have to be fetched again after each
        // reload.
        CombatCharacter& c = component<CombatCharacter>("/Hero");
        const KitGun& g = component<KitGun>("/Hero/Gun");
        c.setLookTarget(k.target);
        c.setFireTarget(k.target);
        run(0.8f, [&] { c.inputZoom(); });
        ASSERT_TRUE(c.isAiming()) << k.what;
        EXPECT_FLOAT_EQ(c.gunRaise(), 1.0f) << k.what;
        EXPECT_LT(math::angle(handLine(c), c.gunDirection()), 3.0f)
            << k.what << ": the hands hold the gun along the aim";
        EXPECT_LT(math::angle(c.gunDirection(), c.gunTargetDirection()), 2.0f) << k.what;
        // Each palm is on its place on the gun: the arms reach it.
        EXPECT_LT(glm::length(c.handPosition(true) - g.transform().transformPoint(g.gripPoint)), 0.02f) << k.what;
        EXPECT_LT(glm::length(c.handPosition(false) - g.transform().transformPoint(g.supportPoint)), 0.03f) << k.what;
        EXPECT_GT(c.handPosition(false).y, 1.0f) << k.what << ": raised, not hanging";
        const float lookUp = object("/Hero/Figure/Head").transform().forward().y;
        // The head takes 0.6 of the gun's vertical part: with the high target the gun's y is about
        // 0.5, so the head's should be near 0.3.
        EXPECT_NEAR(lookUp, c.gunDirection().y * 0.6f, 0.1f) << k.what << ": the head looks along the sights";

        run(0.5f); // the aim let go
        EXPECT_FALSE(c.isAiming()) << k.what;
        EXPECT_FLOAT_EQ(c.gunRaise(), 0.0f) << k.what;
        const Vec3 carried = handLine(c);
        const Vec3 facing = object("/Hero").transform().forward();
        EXPECT_GT(math::angle(carried, facing), 20.0f) << k.what << ": across the body, not along the aim";
        // handLine() is a unit vector, so a y below -0.2 means the line of the hands dips by more
        // than 11 degrees.
        EXPECT_LT(carried.y, -0.2f) << k.what << ": the muzzle low";
        EXPECT_LT(c.handPosition(true).y, 1.3f) << k.what << ": below the shoulders";
        EXPECT_LT(glm::length(c.handPosition(false) - g.transform().transformPoint(g.supportPoint)), 0.05f) << k.what;
    }
}

TEST_F(ArmPose, EmptyHandsHangAtTheSidesAndSwingAgainstTheLegsWhileWalking)
{
    loadWith(character("Hero", {0, 0, 0}));
    run(0.3f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    const Transform& leftUpper = object("/Hero/Figure/LeftUpperArm").transform();
    const Transform& rightForearm = object("/Hero/Figure/RightForearm").transform();
    // up().y is the cosine of the tilt from vertical: 0.95 allows about 18 degrees, 0.9 about 26.
    EXPECT_GT(leftUpper.up().y, 0.95f) << "hanging";
    EXPECT_GT(rightForearm.up().y, 0.9f) << "the elbow a little bent";
    EXPECT_LT(c.handPosition(true).y, 0.95f) << "by the thighs";
    // The hero stands at x = 0 facing +Z, so its right is +X and the sign of x tells the sides
    // apart.
    EXPECT_GT(c.handPosition(true).x, 0.25f) << "the right hand on the right";
    EXPECT_LT(c.handPosition(false).x, -0.25f);

    // A foot: the middle of its leg's bottom.
    auto foot = [&](const char* leg)
    {
        const Transform& t = object(std::string("/Hero/Figure/") + leg).transform();
        return t.transformPoint(Vec3(0.0f, -0.5f, 0.0f));
    };
    float leftAhead = 0.0f;
    float rightAhead = 0.0f;
    int sameSide = 0;
    float widest = 0.0f;
    run(1.5f,
        [&]
        {
            c.inputMovement({0, 0, 1});
            // The walk goes along +Z, so a positive difference means the left side is in front.
            // Taking left minus right also cancels the distance walked.
            const float lead = c.handPosition(false).z - c.handPosition(true).z;
            const float stride = foot("LeftShin").z - foot("RightShin").z;
            leftAhead = std::max(leftAhead, lead);
            rightAhead = std::max(rightAhead, -lead);
            widest = std::max(widest, std::abs(stride));
            // Near zero the limbs are passing each other and the sign says little, so moments
            // within 0.1 are skipped. A lead of 0.3 with a stride of -0.4 is fine; 0.3 with 0.4
            // would be counted.
            if (std::abs(lead) > 0.1f && std::abs(stride) > 0.1f && (lead > 0.0f) == (stride > 0.0f))
            {
                ++sameSide;
            }
        });
    EXPECT_GT(leftAhead, 0.25f) << "the left hand swings forward";
    EXPECT_GT(rightAhead, 0.25f) << "and then the right one";
    EXPECT_EQ(sameSide, 0) << "each hand swings forward with the other foot";
    EXPECT_GT(widest, 0.5f) << "the legs stride";
    run(1.0f);
    EXPECT_GT(leftUpper.up().y, 0.95f) << "still again when the walk stops";
}

TEST_F(ArmPose, TheDeathRagdollHasLimbsJoinedAtHipsKneesShouldersAndElbowsAndRevivingPosesThemAgain)
{
    loadWith(character("Hero", {0, 0, 0}, R"("startWeapon": 1)", gun()));
    run(0.3f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    c.setLookTarget({0, 1.5f, 20});
    run(0.5f, [&] { c.inputZoom(); }); // shot dead with the gun up
    sendMessage(object("/Hero"), ON_DEAD_MESSAGE);
    ASSERT_TRUE(c.isRagdoll());
    for (const char* name : {"LeftThigh", "LeftShin", "RightThigh", "RightShin", "LeftUpperArm", "LeftForearm",
                             "RightUpperArm", "RightForearm"})
    {
        const SceneObject& part = object(std::string("/Hero/Figure/") + name);
        EXPECT_NE(part.getComponent<RigidBody>(), nullptr) << name;
        EXPECT_NE(part.getComponent<ConeTwistJoint>(), nullptr) << name;
    }
    run(2.0f);
    const Transform& torso = object("/Hero/Figure/Torso").transform();
    for (const bool right : {false, true})
    {
        // Low hands show that the arms fell; the distance to the torso shows that the joints held,
        // since loose arms could also end up low.
        EXPECT_LT(c.handPosition(right).y, 0.5f) << "the arms dropped with the body";
        EXPECT_LT(glm::length(c.handPosition(right) - torso.position()), 1.0f) << "and stayed on it";
    }
    c.revive();
    run(0.2f);
    // A rigid body left on the forearm would let physics work against the arm pose, so reviving
    // has to take it off again.
    EXPECT_EQ(object("/Hero/Figure/LeftForearm").getComponent<RigidBody>(), nullptr);
    EXPECT_GT(c.handPosition(false).y, 0.9f) << "holding the gun again";
    EXPECT_LT(c.handPosition(false).y, 1.4f);
}
} // namespace
} // namespace bt::test
