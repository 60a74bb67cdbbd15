/*
 * Kills the player in a fight with one soldier and follows the revival through time: down and
 * unregistered during the delay, then back at the start with full health, registered again and
 * under fire from the same soldier.
 */
#include "tests/game/ai/SoldierScene.h"

#include "game/flow/PlayerRevival.h"
#include "kits/shooter/CharacterRegistry.h"
#include "kits/shooter/KitGun.h"

namespace game::test
{
namespace
{
using namespace bt;

using PlayerDeath = SoldierScene;

TEST_F(PlayerDeath, TheSamePlayerStandsUpAgainAtItsStartAndTheSoldiersFightItAgain)
{
    loadFight({2, 0, 0}, soldier("S", {2, 0, 12}));
    PlayerRevival& revival = object("/Player").addComponent<PlayerRevival>();
    revival.reviveDelay = 2.0f;
    run(2.0f);
    ASSERT_TRUE(brain("S").IsAware());

    // Moving away from the start at (2, 0, 0) makes the later position check prove a return.
    motor("Player").placeAt({5, 0, 3});
    health("Player").Deal(1000.0f);
    EXPECT_FALSE(motor("Player").isAlive());
    EXPECT_EQ(revival.deaths(), 1);
    run(1.0f);
    EXPECT_FALSE(motor("Player").isAlive()) << "still down after one second";
    EXPECT_EQ(CharacterRegistry::get().find(object("/Player")), nullptr);

    // Together with the second above this is 2.2 s after the death, just past reviveDelay.
    run(1.2f);
    EXPECT_TRUE(motor("Player").isAlive());
    EXPECT_FLOAT_EQ(health("Player").Health, health("Player").MaxHealth);
    const Vec3 at = object("/Player").transform().position();
    EXPECT_NEAR(at.x, 2.0f, 0.2f) << "back where it started";
    EXPECT_NEAR(at.z, 0.0f, 0.2f);
    EXPECT_NE(CharacterRegistry::get().find(object("/Player")), nullptr) << "a character again";
    EXPECT_EQ(brain("S").enemy(), &object("/Player")) << "the soldier keeps its enemy";

    const KitGun& gun = component<KitGun>("/S/Gun");
    const int rounds = gun.loadedRounds();
    bool fired = false;
    // Waits at most 300 frames. A reload counts as well as a changed round count.
    for (int i = 0; i < 5 * 60 && !fired; ++i)
    {
        step();
        fired = gun.loadedRounds() != rounds || gun.isReloading();
    }
    EXPECT_TRUE(fired) << "and fires at it again";
}
} // namespace
} // namespace game::test
