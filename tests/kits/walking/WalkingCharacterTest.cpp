/*
 * Drives a walking character with fixed world-space moves and checks how it turns, walks, crouches
 * and jumps. The first test calls move() directly and reads the resulting amounts without running
 * a frame; the others mostly set fields on a helper component that passes them on in each update.
 * One test adds a navigation agent to see who may write the position. Bodies start at the origin
 * facing +Z, so positions read directly as distance walked.
 */
#include "engine/navigation/NavAgent.h"
#include "kits/walking/WalkingCharacter.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
constexpr float DT = 1.0f / 60.0f;

// Moves a character once per frame with a fixed world-space move.
class Walker : public Component
{
    BT_COMPONENT(Walker, Component)
public:
    Vec3 moveVector{0.0f};
    bool crouch = false;
    bool jump = false;
    void onUpdate() override
    {
        if (auto* c = getComponent<WalkingCharacter>())
        {
            c->move(moveVector, crouch, jump);
        }
        // A jump request lasts one update, so a test that sets it once asks for one jump, not one
        // per frame.
        jump = false;
    }
};
BT_REGISTER_COMPONENT(Walker)

class WalkingCharacters : public SceneFixture
{
protected:
    WalkingCharacters()
    {
        SceneObject& person = world->createObject("Person");
        character = &person.addComponent<WalkingCharacter>();
        walker = &person.addComponent<Walker>();
    }
    Transform& body() { return character->transform(); }
    // Rounds to the nearest frame count, since a division landing just under a whole number would
    // otherwise lose a frame: 0.3 s is 18 frames.
    void seconds(float s) { step(static_cast<int>(std::lround(s / DT)), DT); }

    WalkingCharacter* character = nullptr;
    Walker* walker = nullptr;
};

// Moves longer than 1 are shortened to 1 while shorter ones keep their length, and flattening
// comes afterwards: (0, 3, 4) has length 5, becomes (0, 0.6, 0.8) and leaves 0.8 forward. With the
// body at yaw 90 it faces +X, so (1, 0, 1) gives 0.7071 forward and an eighth of a turn to the
// left. A NaN component counts as no move at all.
TEST_F(WalkingCharacters, TheMoveIsNormalisedTakenIntoTheBodyFrameAndFlattened)
{
    struct Case
    {
        float bodyYaw;
        Vec3 move;
        float forward;
        float turn; // radians, positive to the right
    };
    const float half = math::PI / 2.0f;
    const Case cases[] = {
        {0, {0, 0, 1}, 1.0f, 0.0f},        {0, {0, 0, 3}, 1.0f, 0.0f},   {0, {0, 0, 0.5f}, 0.5f, 0.0f},
        {0, {1, 0, 0}, 0.0f, half},        {0, {-2, 0, 0}, 0.0f, -half}, {0, {0, 0, -1}, -1.0f, math::PI},
        {0, {0, 3, 4}, 0.8f, 0.0f},        {0, {0, 5, 0}, 0.0f, 0.0f},   {0, {0, 0, 0}, 0.0f, 0.0f},
        {90, {1, 0, 0}, 1.0f, 0.0f},       {90, {0, 0, 1}, 0.0f, -half}, {90, {1, 0, 1}, 0.7071f, -half / 2},
        {0, {NAN, 0, 1}, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        body().setRotation(math::fromEuler(0, c.bodyYaw, 0));
        character->move(c.move, false, false);
        EXPECT_NEAR(character->forwardAmount(), c.forward, 1e-3f) << "yaw " << c.bodyYaw << " move " << c.move.x
                                                                   << "," << c.move.y << "," << c.move.z;
        EXPECT_NEAR(std::abs(character->turnAmount()), std::abs(c.turn), 1e-3f) << "yaw " << c.bodyYaw;
        // Straight behind, +PI and -PI are the same heading, so the sign is compared only for
        // smaller turns.
        if (std::abs(c.turn) < math::PI - 1e-3f)
        {
            EXPECT_NEAR(character->turnAmount(), c.turn, 1e-3f) << "yaw " << c.bodyYaw;
        }
    }
}

TEST_F(WalkingCharacters, TurnsTowardTheMoveAndWalksOnlyAsFarAsItFacesTheWay)
{
    walker->moveVector = {1, 0, 0}; // to the right of a body facing +Z
    step(1, DT);
    EXPECT_LT(math::length(body().position()), 0.01f) << "a target at right angles turns first";
    seconds(3.0f);
    EXPECT_LT(math::angle(body().forward(), Vec3(1, 0, 0)), 2.0f);
    EXPECT_GT(body().position().x, 3.0f);
    // An upper bound only: the body covers less than full speed times 3 seconds because it has to
    // turn before it gets going.
    EXPECT_LT(math::length(body().position()), character->walkSpeed * 3.0f + 0.01f);
    EXPECT_EQ(body().position().y, 0.0f);
    EXPECT_NEAR(body().up().y, 1.0f, 1e-5f) << "stays upright";

    // A long frame does not swing the body past the heading it was asked for.
    walker->moveVector = {0, 0, -1};
    // One frame as long as about twenty normal ones. The body starts some 90 degrees from the new
    // heading, so a turn that overshot badly would end up further away than that.
    step(1, 0.33f);
    EXPECT_LE(math::angle(body().forward(), Vec3(0, 0, -1)), 90.0f + 1e-3f);
    seconds(2.0f);
    EXPECT_LT(math::angle(body().forward(), Vec3(0, 0, -1)), 2.0f);
}

TEST_F(WalkingCharacters, WhereANavigationAgentPlacesTheBodyItOnlyTurnsIt)
{
    // A pedestrian: the agent writes the position (here it has no mesh and stands still).
    NavAgent& agent = character->object().addComponent<NavAgent>();
    // Keeps the agent from turning the body, so the heading checked below is the character's own
    // work.
    agent.updateRotation = false;
    walker->moveVector = {0.3f, 0, 1};
    seconds(2.0f);
    EXPECT_FALSE(character->translates());
    EXPECT_LT(math::length(body().position()), 1e-4f) << "the body is not moved twice";
    EXPECT_LT(math::angle(body().forward(), math::normalized(Vec3(0.3f, 0, 1))), 2.0f);
    EXPECT_GT(character->forwardAmount(), 0.9f) << "the animation still sees a walk";

    // An agent that keeps its own position (or is off) leaves the walking to the character.
    agent.setUpdatePosition(false);
    EXPECT_TRUE(character->translates());
    agent.setUpdatePosition(true);
    agent.setEnabled(false);
    EXPECT_TRUE(character->translates());
    // The agent is still off at this point, so this switch alone accounts for the change.
    character->translateBody = false;
    EXPECT_FALSE(character->translates()) << "the designer's switch turns translation off too";
}

TEST_F(WalkingCharacters, CrouchingHalvesTheWalkAndAJumpLandsWhereItLeft)
{
    walker->moveVector = {0, 0, 1};
    walker->crouch = true;
    seconds(1.0f);
    EXPECT_TRUE(character->isCrouching());
    // Distance after one second equals the speed: walk speed times the crouch factor. The
    // tolerance leaves room for small frame differences.
    EXPECT_NEAR(body().position().z, character->walkSpeed * character->crouchSpeedFactor, 0.05f);

    walker->crouch = false;
    walker->moveVector = Vec3(0.0f);
    walker->jump = true;
    step(1, DT);
    EXPECT_FALSE(character->isGrounded());
    seconds(0.3f);
    const float height = body().position().y;
    EXPECT_GT(height, 0.8f);
    walker->jump = true; // no second jump in the air
    step(1, DT);
    // Leaving the ground at 5 and losing 9.81 per second, the body is down to about 2.06 after 0.3
    // s, which puts the limit near 2.16. A second jump would throw the speed back to about 5.
    EXPECT_LT(character->verticalSpeed(), 5.0f - 0.3f * 9.81f + 0.1f);
    // The flight takes about 2 * 5 / 9.81 = 1.02 s, and more than 1.3 s have passed after this, so
    // the landing is over.
    seconds(1.0f);
    EXPECT_TRUE(character->isGrounded());
    EXPECT_EQ(body().position().y, 0.0f);

    walker->crouch = true;
    // Grounded and crouched, so the crouch is the only thing left that can refuse this jump.
    walker->jump = true;
    step(1, DT);
    EXPECT_TRUE(character->isGrounded()) << "no jump from a crouch";
}
} // namespace
} // namespace bt::test
