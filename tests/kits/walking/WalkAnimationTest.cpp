/*
 * Walks a small figure built from JSON and reads the pose of its limbs back. A test component
 * requests a move in every update, the walking character carries it out, and the animation poses
 * legs, arms and body to match. The tests compare those poses with the rest pose while walking,
 * standing, crouching and after the animation is switched off.
 */
#include "kits/walking/WalkAnimation.h"
#include "kits/walking/WalkingCharacter.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
constexpr float DT = 1.0f / 60.0f;

// Repeats the same request every frame until a test changes the fields. It uses the
// WalkingCharacter unchecked, so both must sit on the same object.
class Stroller : public Component
{
    BT_COMPONENT(Stroller, Component)
public:
    Vec3 moveVector{0, 0, 1};
    bool crouch = false;
    void onUpdate() override { getComponent<WalkingCharacter>()->move(moveVector, crouch, false); }
};
BT_REGISTER_COMPONENT(Stroller)

// A primitive figure: a body with legs and arms, walking forward.
class WalkAnimations : public SceneFixture
{
protected:
    // The left leg rests at a 5 degree roll, so a swing that replaced the rest rotation instead of
    // adding to it would show. The rest rotation is read before the first frame, while nothing has
    // posed the leg yet.
    WalkAnimations()
    {
        load(R"({"objects": [{"name": "Ped", "components": [{"type": "WalkingCharacter"}, {"type": "Stroller"},
            {"type": "WalkAnimation"}], "children": [
          {"name": "Body", "position": [0, 1, 0], "children": [{"name": "LeftArm", "position": [-0.3, 0.4, 0]},
            {"name": "RightArm", "position": [0.3, 0.4, 0]}]},
          {"name": "LeftLeg", "position": [-0.1, 0.9, 0], "rotation": [0, 0, 5]},
          {"name": "RightLeg", "position": [0.1, 0.9, 0]}]}]})");
        animation = &component<WalkAnimation>("/Ped");
        stroller = &component<Stroller>("/Ped");
        restLeftLeg = object("/Ped/LeftLeg").transform().localRotation();
    }
    // Takes the rest rotation out first, leaving only the swing, and then folds the angle into a
    // signed range: 350 degrees becomes -10, so opposite swings can be compared by sign.
    float pitch(const char* path, const Quat& rest = Quat(1, 0, 0, 0))
    {
        const Quat delta = glm::inverse(rest) * object(path).transform().localRotation();
        const float deg = math::toEuler(delta).x;
        return deg > 180.0f ? deg - 360.0f : deg;
    }
    float bodyHeight() { return object("/Ped/Body").transform().localPosition().y; }

    WalkAnimation* animation = nullptr;
    Stroller* stroller = nullptr;
    Quat restLeftLeg;
};

TEST_F(WalkAnimations, WalkingSwingsLegsAndArmsInOppositionAndBobsTheBody)
{
    float maxSwing = 0.0f;
    float maxLift = 0.0f;
    for (int i = 0; i < 90; ++i)
    {
        step(1, DT);
        const float left = pitch("/Ped/LeftLeg", restLeftLeg);
        EXPECT_NEAR(left, -pitch("/Ped/RightLeg"), 0.01f);
        // Scales the leg's angle to the arm's range: with a leg swing of 30 and an arm swing of
        // 20, a leg at 15 expects its arm at -10.
        EXPECT_NEAR(pitch("/Ped/Body/LeftArm"), -left * animation->armSwing / animation->legSwing, 0.01f)
            << "an arm swings against the leg of its side";
        maxSwing = std::max(maxSwing, std::abs(left));
        maxLift = std::max(maxLift, bodyHeight() - 1.0f);
    }
    EXPECT_GT(maxSwing, 0.6f * animation->legSwing);
    EXPECT_LE(maxSwing, animation->legSwing + 1e-3f);
    EXPECT_GT(maxLift, 0.5f * animation->bobHeight);
}

TEST_F(WalkAnimations, StandingStillEasesBackAndCrouchingLowersTheBody)
{
    // Gets the figure into its stride first, otherwise there would be nothing to ease back from.
    step(40, DT);
    stroller->moveVector = Vec3(0.0f);
    step(60, DT);
    EXPECT_LT(animation->stride(), 0.01f);
    EXPECT_LT(std::abs(pitch("/Ped/RightLeg")), 0.5f);

    stroller->crouch = true;
    step(60, DT);
    EXPECT_NEAR(bodyHeight(), 1.0f - animation->crouchDrop, 0.01f);
}

TEST_F(WalkAnimations, SwitchedOffItRestoresTheRestPoseAndLeavesTheLimbsAlone)
{
    step(20, DT);
    // The legs must be visibly off their rest pose here, or the restore check below would pass
    // without any restoring.
    ASSERT_GT(std::abs(pitch("/Ped/RightLeg")), 1.0f);
    animation->setEnabled(false);
    // No frame runs in between, so the rest pose has to be back by the time setEnabled(false)
    // returns.
    EXPECT_EQ(object("/Ped/LeftLeg").transform().localRotation(), restLeftLeg);
    EXPECT_EQ(bodyHeight(), 1.0f);
    // A ragdoll or a seat now owns the limbs: the walk no longer touches them.
    object("/Ped/RightLeg").transform().setLocalEulerAngles({70, 0, 0});
    step(30, DT);
    EXPECT_NEAR(pitch("/Ped/RightLeg"), 70.0f, 1e-3f);
    EXPECT_GT(component<WalkingCharacter>("/Ped").transform().position().z, 0.5f) << "the body still walks";
}
} // namespace
} // namespace bt::test
