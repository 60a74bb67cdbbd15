/*
 * Checks the height of a plain jump and the vault that replaces it in low cover. A jump is asked
 * for once, and the frames that follow are sampled through run's callback, because both the peak
 * and the climb pass before the run is over.
 */
#include "ShooterTestScene.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
using Jumping = ShooterScene;

TEST_F(Jumping, AJumpLiftsTheFeetByTheJumpHeightAndLandsAgain)
{
    loadWith(character("Hero", {0, 0, 0}));
    run(0.3f);
    CombatCharacter& c = component<CombatCharacter>("/Hero");
    ASSERT_TRUE(c.isGrounded());
    c.inputJump();
    float peak = 0.0f;
    // The callback runs before each step, so it sees the height left by the previous frame. The
    // highest sample can miss the true peak slightly, which the tolerance allows for.
    run(1.5f, [&] { peak = std::max(peak, c.position().y); });
    EXPECT_NEAR(peak, c.move.jumpHeight, 0.12f);
    EXPECT_NEAR(c.position().y, 0.0f, 0.05f) << "back on the ground";
    EXPECT_TRUE(c.isGrounded());

    // In the air a second jump does nothing.
    c.inputJump();
    run(0.3f);
    // The peak is reset after this second request, so it would show any extra lift the request
    // gave.
    c.inputJump();
    peak = 0.0f;
    run(1.5f, [&] { peak = std::max(peak, c.position().y); });
    EXPECT_LT(peak, c.move.jumpHeight + 0.12f);
}

TEST_F(Jumping, JumpingInALowCoverVaultsItAndATallOneIsNotClimbed)
{
    // Walls face +Z: a character south of one at z = 2 (depth 0.5) leans on its face at z = 1.75.
    struct Case
    {
        float height;
        bool vaults;
    };
    for (const Case wallCase : {Case{1.0f, true}, Case{2.5f, false}})
    {
        SCOPED_TRACE(wallCase.height);
        world.reset();
        world = std::make_unique<World>();
        // The hero starts 0.45 short of the face and gets no movement intent, so it has to take
        // cover by itself within the half second.
        loadWith(character("Hero", {0, 0, 1.3f}) + "," + wall("Wall", {0, 0, 2}, 4, wallCase.height));
        run(0.5f);
        CombatCharacter& c = component<CombatCharacter>("/Hero");
        ASSERT_TRUE(c.isInCover());
        c.inputJump();
        bool climbed = false;
        // Remembers a climb seen on any frame, since the vault may already be over when the run
        // ends.
        run(0.3f, [&] { climbed = climbed || c.isClimbing(); });
        EXPECT_EQ(climbed, wallCase.vaults) << "the cameras see the vault as climbing";
        run(1.5f);
        if (wallCase.vaults)
        {
            // The far face is at 2 + 0.25 = 2.25. Adding the radius makes sure the whole body has
            // cleared the wall.
            EXPECT_GT(c.position().z, 2.25f + c.move.radius) << "over on the far side";
            EXPECT_FALSE(c.isInCover());
            EXPECT_FALSE(c.isClimbing());
            EXPECT_NEAR(c.position().y, 0.0f, 0.05f);
            EXPECT_TRUE(c.isGrounded());
        }
        else
        {
            EXPECT_LT(c.position().z, 1.75f) << "a tall wall is not vaulted";
        }
    }
}
} // namespace
} // namespace bt::test
