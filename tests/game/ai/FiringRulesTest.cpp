// Firing rules outside the peek timing: only fire when seen, and the fire point's scatter.
#include "SoldierScene.h"

#include "kits/shooter/KitGun.h"

namespace game::test
{
namespace
{
using namespace bt;

using FiringRules = SoldierScene;

TEST_F(FiringRules, OnlyFireWhenSeenStopsAimingAndFiringButNotMoving)
{
    loadFight({0, 0, 0}, soldier("S", {0, 0, 14}, 180.0f, "rifleman", R"({"Behaviour": {"OnlyFireWhenSeen": true}})") +
                             "," + cover("Low", {3, 0, 9}, {4, 1, 0.5f}) + "," +
                             R"({"name": "Camera", "position": [0, 2, -2], "components": [{"type": "Camera"}]})");
    health("Player").Health = health("Player").MaxHealth = 100000.0f;
    // The camera looks along +Z, at the soldier, then is turned round.
    object("/Camera").transform().setRotation(math::fromEuler(0, 180, 0));
    const KitGun& gun = component<KitGun>("/S/Gun");
    const Vec3 start = object("/S").transform().position();
    run(6.0f);
    EXPECT_TRUE(brain("S").IsAware());
    EXPECT_GT(glm::length(object("/S").transform().position() - start), 2.0f) << "it still moves";
    EXPECT_EQ(gun.loadedRounds(), gun.clipSize) << "but never fires while off screen";
    EXPECT_FALSE(motor("S").isZoomed()) << "nor aims";

    object("/Camera").transform().setRotation(math::fromEuler(0, 0, 0));
    run(6.0f);
    EXPECT_LT(gun.loadedRounds(), gun.clipSize) << "on screen it fires";
}

TEST_F(FiringRules, TheFirePointScattersOnlyTowardNegativeOffsets)
{
    // Nearly 20 m away the scatter radius is about 1: every fire target lies at the smoothed aim point minus
    // 0 or 1 on each axis, so it never passes the aim point on any axis.
    loadFight({0, 0, 0}, soldier("S", {0, 0, 19.9f}, 180.0f, "rifleman", R"({"Behaviour": {"CanFire": false}})"));
    health("Player").Health = health("Player").MaxHealth = 100000.0f;
    run(2.0f); // aware, and the aim has settled on the standing player
    ASSERT_TRUE(brain("S").IsAware());
    const Vec3 aim(0, 0.8f * 0.8f * motor("Player").standingHeight(), 0);
    bool below[3] = {false, false, false};
    for (int i = 0; i < 240; ++i)
    {
        step();
        const Vec3 offset = motor("S").fireTarget() - aim;
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_LT(offset[k], 0.05f) << "axis " << k;
            EXPECT_GT(offset[k], -1.05f) << "axis " << k;
            below[k] = below[k] || offset[k] < -0.95f;
        }
    }
    EXPECT_TRUE(below[0] && below[1] && below[2]) << "each axis is pushed by the full radius sometimes";
}
} // namespace
} // namespace game::test
