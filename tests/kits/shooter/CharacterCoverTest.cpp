/*
 * Drives one character with movement, look and aim inputs beside walls and checks when it takes,
 * keeps and leaves cover. Each test builds its scene from text, lets it settle for a moment, then
 * repeats inputs through timed runs; a zoom no longer repeated lapses. Outcomes are read from the
 * character's state and from its position against known edges: a wall of width 4 at x = 0 ends at
 * -2 and 2.
 */
#include "ShooterTestScene.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
using InCover = ShooterScene;

// Walls face +Z; a character south of a wall (smaller z) hides behind it. A wall at z = 2 has its
// face at z = 1.75.
TEST_F(InCover, WalkingIntoALowWallTakesCoverAndDucks)
{
    loadWith(character("Hero", {0, 0, 0}) + "," + wall("Low", {0, 0, 2}, 4, 1));
    run(0.2f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    run(1.0f, [&] { c.inputMovement({0, 0, 1}); });
    ASSERT_TRUE(c.isInCover());
    EXPECT_EQ(c.cover(), &component<CoverObject>("/Low"));
    EXPECT_TRUE(c.isInLowCover());
    EXPECT_FALSE(c.isInTallCover());
    EXPECT_TRUE(c.canAimOverWall());
    run(0.5f);
    EXPECT_TRUE(c.isCrouching()) << "behind a low wall the character ducks";
    // 1.75 - 0.35 - 0.05 = 1.35, so a z from 1.29 to 1.41 passes.
    EXPECT_NEAR(c.position().z, 1.75f - 0.35f - 0.05f, 0.06f) << "back to the wall, a small gap from it";
    EXPECT_LT(c.currentHeight(), c.standingHeight());

    run(1.0f, [&] { c.inputMovement({0, 0, -1}); });
    EXPECT_FALSE(c.isInCover()) << "pulling away from the wall leaves it";
    EXPECT_FALSE(c.isCrouching());
}

TEST_F(InCover, WalkingPastAWallDoesNotStickToIt)
{
    // Along the wall from beyond its end, and diagonally into its face, sliding along it: neither
    // is asking for cover.
    struct Walk
    {
        Vec3 from;
        Vec3 direction;
    };
    for (const Walk walk : {Walk{{-4, 0, 1.2f}, {1, 0, 0}}, Walk{{-1.5f, 0, 0.6f}, {1, 0, 1}}})
    {
        SCOPED_TRACE(walk.direction.z);
        world.reset();
        world = std::make_unique<World>();
        loadWith(character("Hero", walk.from) + "," + wall("Low", {0, 0, 2}, 4, 1));
        run(0.2f);
        CombatCharacter& c = component<CombatCharacter>("/Hero");
        bool everInCover = false;
        run(2.5f, [&] {
            c.inputMovement(walk.direction);
            // Latched over the whole walk, since brief cover in the middle would not show at the
            // end. The x check below makes sure the character really got past and did not just
            // stand still.
            everInCover = everInCover || c.isInCover();
        });
        EXPECT_FALSE(everInCover);
        EXPECT_GT(c.position().x, 2.0f) << "on past the wall's end";
    }
}

TEST_F(InCover, SlidingToTheEndOfATallWallReachesItsCornerWhereTheCharacterCanPeek)
{
    loadWith(character("Hero", {0, 0, 1.3f}, R"("startWeapon": 1)", gun()) + "," + wall("Tall", {0, 0, 2}, 4, 2.5f));
    run(0.3f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    ASSERT_TRUE(c.isInTallCover()) << "standing still against a wall takes it";
    EXPECT_FALSE(c.isCrouching());
    run(1.1f, [&] { c.inputMovement({-1, 0, 0}); });
    ASSERT_TRUE(c.isInCover()) << "the wall's end stops the slide";
    EXPECT_NEAR(c.position().x, -2.0f, 0.1f);
    EXPECT_TRUE(c.isStandingLeft());
    EXPECT_TRUE(c.isNearLeftCorner());
    EXPECT_FALSE(c.isNearRightCorner());
    EXPECT_TRUE(c.canPeekLeftCorner());
    EXPECT_FALSE(c.canPeekRightCorner());
    EXPECT_FALSE(c.canAimOverWall());

    // The target lies past the left end, so aiming has to step the character out: x goes from
    // about -2.0 to below -2.3, and comes back above -2.05 once inputZoom() stops.
    c.setLookTarget({-3, 1.5f, 10});
    run(0.6f, [&] { c.inputZoom(); });
    EXPECT_TRUE(c.isCornerAiming());
    EXPECT_TRUE(c.isAiming());
    EXPECT_LT(c.position().x, -2.3f) << "stepped out past the corner to aim";
    run(0.8f);
    EXPECT_FALSE(c.isCornerAiming());
    EXPECT_TRUE(c.isInCover()) << "back behind the wall";
    EXPECT_GT(c.position().x, -2.05f);

    // The same input as the first slide, now begun at the corner: the end that stopped the
    // character before lets it go.
    run(1.0f, [&] { c.inputMovement({-1, 0, 0}); });
    EXPECT_FALSE(c.isInCover()) << "walking on past a free end steps out of cover";
}

TEST_F(InCover, BehindATallWallTheGunComesUpOnlyAtACornerOrAimingBack)
{
    loadWith(character("Hero", {0, 0, 1.3f}, R"("startWeapon": 1)", gun()) + "," + wall("Tall", {0, 0, 2}, 4, 2.5f));
    run(0.8f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    ASSERT_TRUE(c.isInTallCover());
    // At x = 0 both ends are 2 units away, so no corner is near. This target is beyond the wall,
    // which leaves the wish to aim without the aim; the next is on the open side, where the gun
    // comes up without leaving cover.
    c.setLookTarget({0, 1.5f, 20});
    run(0.5f, [&] { c.inputZoom(); });
    EXPECT_TRUE(c.isIntendingToAim());
    EXPECT_FALSE(c.isAiming()) << "the wall is in the way";
    c.setLookTarget({0, 1.5f, -20});
    run(0.5f, [&] { c.inputZoom(); });
    EXPECT_TRUE(c.isAimingBackFromCover());
    EXPECT_TRUE(c.isAiming());
    EXPECT_TRUE(c.isInCover());
}

TEST_F(InCover, ForcedPeekTurnsToTheNearCornerAndAFacingIntentPicksTheSide)
{
    loadWith(character("Hero", {1.7f, 0, 1.3f}, R"("startWeapon": 1)", gun()) + "," +
             wall("Tall", {0, 0, 2}, 4, 2.5f));
    run(0.8f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    ASSERT_TRUE(c.isInTallCover());
    // x = 1.7 is 0.3 short of the wall's right end, so the corner is near, but inputFace(-1) turns
    // the character away and rules out a peek. inputCornerPeek() below turns it back.
    run(0.2f, [&] { c.inputFace(-1); });
    EXPECT_TRUE(c.isNearRightCorner());
    EXPECT_FALSE(c.canPeekRightCorner()) << "facing away from the corner";
    c.setLookTarget({3, 1.5f, 10});
    run(0.5f, [&] {
        c.inputZoom();
        c.inputCornerPeek();
    });
    EXPECT_EQ(c.coverDirection(), 1);
    EXPECT_TRUE(c.isCornerAiming());
    EXPECT_GT(c.position().x, 2.3f);
}

TEST_F(InCover, WallsSideBySideJoinAndTheCharacterSlidesFromOneToTheNext)
{
    // West covers x from -4 to 0 and East from 0.2 to 4.2, so the walls count as joined across a
    // gap of 0.2.
    loadWith(character("Hero", {-1, 0, 1.3f}) + "," + wall("West", {-2, 0, 2}, 4, 1) + "," +
             wall("East", {2.2f, 0, 2}, 4, 1));
    run(0.3f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    ASSERT_EQ(c.cover(), &component<CoverObject>("/West"));
    EXPECT_EQ(c.rightAdjacentCover(), &component<CoverObject>("/East"));
    EXPECT_EQ(c.leftAdjacentCover(), nullptr);
    run(1.2f, [&] { c.inputMovement({1, 0, 0}); });
    EXPECT_EQ(c.cover(), &component<CoverObject>("/East")) << "the joined wall takes over";
    EXPECT_EQ(c.leftAdjacentCover(), &component<CoverObject>("/West"));
    EXPECT_FALSE(c.isNearLeftCorner()) << "a joint is not a corner";
}

TEST_F(InCover, KeepCoverHoldsTheWallAgainstMovementThatWouldLeaveIt)
{
    loadWith(character("Hero", {0, 0, 1.3f}) + "," + wall("Low", {0, 0, 2}, 4, 1));
    run(0.3f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    ASSERT_TRUE(c.isInCover());
    run(0.5f, [&] {
        c.inputMovement({0, 0, -1});
        c.inputKeepCover();
    });
    EXPECT_TRUE(c.isInCover());
    // Leaving on purpose has to be remembered, or the idle half second beside the wall would take
    // it again, as standing still did at the start. Moving into the wall ends that.
    run(0.1f, [&] { c.inputLeaveCover(); });
    run(0.5f);
    EXPECT_FALSE(c.isInCover()) << "a wall left on purpose is not taken again by standing beside it";
    run(0.5f, [&] { c.inputMovement({0, 0, 1}); });
    EXPECT_TRUE(c.isInCover()) << "but walking back into it is";
}
} // namespace
} // namespace bt::test
