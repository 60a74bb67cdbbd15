// The soldier's senses: noticing by distance and view cone, walls and triggers in the way, the
// reaction delay, awareness from friends and on being hit, and the geometric tests.
#include "SoldierScene.h"

#include "engine/content/Template.h"
#include "kits/shooter/HitRecord.h"

#include <cmath>

namespace game::test
{
namespace
{
using namespace bt;

// Awareness is tested here on running scenes: a fight is loaded as text, frames are stepped at
// sixty a second, and the flags of the soldier's brain are read afterwards. The order matters,
// because a brain or motor can be looked up only once its scene is loaded, and noticing needs
// frames to pass. Being hit and hearing friends are checked against the slower way of noticing
// alone. The last test mostly skips the simulation and asks the brain geometric questions
// directly, after planting destinations in its friends.
class Perception : public SoldierScene
{
protected:
    // The old world is destroyed before the next one is built, so the two never exist together.
    // Seeding again gives each row the same random sequence, whatever the rows before it used up.
    void fresh()
    {
        world.reset();
        world = std::make_unique<World>();
        Random::seed(7);
    }
    // Runs frames with the player crouching, or not.
    void runCrouched(float seconds, bool crouch)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
        {
            // The crouch is requested again before every step, so no frame of a crouching row runs
            // without the input.
            if (crouch)
            {
                motor("Player").inputCrouch();
            }
            step();
        }
    }
};

TEST_F(Perception, NoticingByDistanceViewConeAndSight)
{
    struct Row
    {
        const char* what;
        Vec3 player;
        bool crouch;
        std::string between;
        bool aware;
    };
    // 85 degrees off the soldier's +Z facing puts the player at about (14.9, 0, 1.3). That is
    // still 15 m away, as in the rows that are noticed, so only the angle can make the difference.
    const float side = 85.0f * math::DEG2RAD;
    const Row rows[] = {
        {"standing 5 m behind", {0, 0, -5}, false, "", true},
        {"crouching 5 m behind", {0, 0, -5}, true, "", false},
        {"crouching 15 m ahead, in sight", {0, 0, 15}, true, "", true},
        {"15 m ahead behind a wall", {0, 0, 15}, false, wall("Wall", {0, 0, 7}, {4, 3, 0.5f}), false},
        {"15 m ahead through a trigger", {0, 0, 15}, false, wall("Fog", {0, 0, 7}, {4, 3, 0.5f}, true), true},
        {"25 m ahead: too far", {0, 0, 25}, false, "", false},
        {"15 m away at 85 degrees: outside the cone", {15 * std::sin(side), 0, 15 * std::cos(side)}, false, "", false},
    };
    for (const Row& row : rows)
    {
        fresh();
        loadFight(row.player, soldier("S", {0, 0, 0}, 0.0f) + (row.between.empty() ? "" : "," + row.between));
        // 0.6 s is twice the 0.3 s reaction, so a soldier that notices in the first frames is
        // fully aware by the check.
        runCrouched(0.6f, row.crouch);
        EXPECT_EQ(brain("S").IsAware(), row.aware) << row.what;
    }
}

TEST_F(Perception, NoticingByItselfTakesTheReactionTime)
{
    loadFight({0, 0, 15}, soldier("S", {0, 0, 0}, 0.0f));
    step();
    EXPECT_FALSE(brain("S").IsAware()) << "the first frame only starts the reaction";
    EXPECT_TRUE(brain("S").isGettingAware());
    motor("Player").placeAt({0, 0, 40}); // out of sight before it looks again
    // Eleven frames, about 0.18 s, have now passed: still inside the reaction.
    step(10);
    EXPECT_FALSE(brain("S").IsAware());
    // At 21 frames, 0.35 s, the reaction is over. The player has been 40 m away since the first
    // frame, so a reaction once begun completes without a second look.
    step(10);
    EXPECT_TRUE(brain("S").IsAware()) << "aware once the 0.3 s are over";
    EXPECT_FALSE(brain("S").isGettingAware());
}

TEST_F(Perception, AHitSoldierAndItsNearFriendsBecomeAwareAtOnce)
{
    // The player stands far behind everybody; nobody can notice it by itself.
    loadFight({0, 0, -60}, soldier("Hit", {0, 0, 0}, 0.0f) + "," + soldier("Near", {11, 0, 0}, 0.0f) + "," +
                               soldier("Ahead", {0, 0, 15}, 0.0f) + "," + soldier("Facing", {0, 0, -15}, 0.0f));
    step();
    // No frame is stepped between this message and the checks below, so awareness has to spread to
    // friends within the call itself.
    sendMessage(object("/Hit"), ON_HIT_MESSAGE, HitRecord{});
    EXPECT_TRUE(brain("Hit").IsAware());
    EXPECT_TRUE(brain("Near").IsAware()) << "11 m away hears it in the same frame";
    EXPECT_FALSE(brain("Ahead").IsAware()) << "15 m away, facing away";
    EXPECT_FALSE(brain("Facing").IsAware()) << "15 m away and looking at it: sight toward friends reaches 6 m";

    // A soldier arriving 11 m from an aware friend, facing away, is aware at once.
    TemplateRef t = Templates::find("soldiers/rifleman");
    SceneObject* late = instantiate(t, {-11, 0, 0}, math::fromEuler(0, 180, 0));
    // This one stands 1 m from Ahead, which is not aware and has nothing to pass on. The nearest
    // aware soldier is Hit, 16 m away.
    SceneObject* far = instantiate(t, {0, 0, 16}, math::fromEuler(0, 180, 0));
    ASSERT_TRUE(late && far);
    step();
    EXPECT_TRUE(late->getComponent<AIController>()->IsAware());
    // Half a second outlasts the 0.3 s reaction, so a soldier still unaware now is not merely
    // slow.
    step(30);
    EXPECT_FALSE(far->getComponent<AIController>()->IsAware()) << "16 m from its friends, looking at them";
    EXPECT_FALSE(brain("Facing").IsAware());
}

TEST_F(Perception, FriendsDestinationsAndGeometry)
{
    loadFight({0, 0, -60}, soldier("S", {0, 0, 0}, 0.0f) + "," + soldier("Friend", {8, 0, 0}, 0.0f) + "," +
                               soldier("Distant", {13, 0, 0}, 0.0f) + "," + cover("Low", {0, 0, 10}, {4, 1, 0.5f}) +
                               "," + cover("Tall", {10, 0, 10}, {4, 2.8f, 0.5f}));
    step();
    AIController& s = brain("S");
    // Gives a soldier a destination without moving it: no frame runs after this, so it stays where
    // it was loaded while its brain holds the target.
    auto headFor = [&](const std::string& name, Vec3 to)
    {
        AISituation sit;
        sit.TargetPosition = to;
        brain(name).setState(AIState::takeCover, sit);
    };
    headFor("Friend", {20, 0, 20});
    headFor("Distant", {0, 0, 30});
    EXPECT_FALSE(s.isPositionTooCloseToFriends({8, 0, 0})) << "where a friend stands does not count";
    EXPECT_TRUE(s.isPositionTooCloseToFriends({0, 0, 30})) << "a friend 13 m away heading there counts too";
    // Distant still heads for z = 30, about 6 m from the points asked next, so only Friend's
    // target at z = 20 can decide them.
    headFor("Friend", {0, 0, 20});
    EXPECT_TRUE(s.isPositionTooCloseToFriends({0, 0, 23.9f}));
    EXPECT_TRUE(s.isPositionTooCloseToFriends({0, 0, 24.0f})) << "4 m is still too close";
    EXPECT_FALSE(s.isPositionTooCloseToFriends({0, 0, 24.1f}));

    // Covers face -Z. An enemy straight ahead of the face is good for both kinds; at 50 degrees
    // only for the low one (60 against 40).
    const CoverObject& low = component<CoverObject>("/Low");
    const CoverObject& tall = component<CoverObject>("/Tall");
    const Vec3 q(0, 0, 11);
    const float a = 50.0f * math::DEG2RAD;
    // Turned 50 degrees from the face direction -Z toward +X, 10 m out: about (7.7, 0, 4.6).
    const Vec3 at50 = q + Vec3(std::sin(a), 0, -std::cos(a)) * 10.0f;
    EXPECT_TRUE(s.isGoodAngle(low, q, q + Vec3(0, 0, -10), false));
    EXPECT_TRUE(s.isGoodAngle(tall, q, q + Vec3(0, 0, -10), true));
    EXPECT_TRUE(s.isGoodAngle(low, q, at50, false));
    EXPECT_FALSE(s.isGoodAngle(tall, q, at50, true));

    EXPECT_FLOAT_EQ(AIController::distanceToSegment({0, 0, 5}, {0, 0, 0}, {0, 0, 2}), 3.0f) << "beyond p1";
    // With both ends equal there is no direction to project on; the distance is the one to that
    // point, the square root of 9 + 16.
    EXPECT_FLOAT_EQ(AIController::distanceToSegment({3, 0, 4}, {0, 0, 0}, {0, 0, 0}), 5.0f) << "p0 = p1";
    EXPECT_FLOAT_EQ(AIController::distanceToSegment({2, 0, 1}, {0, 0, 0}, {0, 0, 4}), 2.0f);
}
} // namespace
} // namespace game::test
