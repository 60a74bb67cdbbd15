// What a soldier sees and where it shoots: the head and chest of a target at its stance, from
// the soldier's own eyes or from those it fires with; the aim moved to the part that shows; the
// shot's whole cone kept clear of friends; a dead soldier aware of nothing.
#include "SoldierScene.h"

#include "engine/navigation/NavAgent.h"
#include "kits/shooter/KitGun.h"

#include <cmath>

namespace game::test
{
namespace
{
using namespace bt;

class SoldierSight : public SoldierScene
{
protected:
    void fresh()
    {
        world.reset();
        world = std::make_unique<World>();
        Random::seed(7);
    }
    // A soldier that only stands there: its brain and agent off, so tests can ask its senses.
    void standStill(const std::string& name)
    {
        brain(name).setEnabled(false);
        component<NavAgent>("/" + name).setEnabled(false);
    }
    void runCrouching(const std::string& name, float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i)
        {
            motor(name).inputCrouch();
            step();
        }
    }
};

TEST_F(SoldierSight, ACrouchedCharacterHidesHeadAndAllBehindAWaistHighWall)
{
    // The player crouched in a 1 m low cover; soldiers standing in front at several distances and
    // angles. What sight tests is what is drawn: the built figure's head stays below the wall.
    struct Row
    {
        const char* what;
        Vec3 at;
    };
    const Row rows[] = {{"4 m in front", {0, 0, 4.5f}},
                        {"8 m, 30 degrees off", {4, 0, 7}},
                        {"15 m in front", {0, 0, 15}},
                        {"20 m, 40 degrees off", {-12.8f, 0, 15.3f}}};
    for (const Row& row : rows)
    {
        fresh();
        loadFight({0, 0, 0}, cover("Low", {0, 0, 0.7f}, {4, 1, 0.5f}, 0.0f) + "," + soldier("S", row.at));
        standStill("S");
        runCrouching("Player", 1.0f);
        ASSERT_TRUE(motor("Player").isInLowCover()) << row.what;
        SceneObject& player = object("/Player");
        EXPECT_FALSE(brain("S").isInSight(player, 30.0f)) << row.what << ": hidden from where it stands";
        EXPECT_FALSE(brain("S").isInSight(row.at, player, 30.0f)) << row.what << ": hidden from its firing eyes";
        const float headTop = object("/Player/Figure/Head").transform().position().y + 0.16f;
        EXPECT_LE(headTop, 1.02f) << row.what << ": the drawn head below the wall's top";
        for (int i = 0; i < 40; ++i)
        {
            motor("Player").inputZoom(); // standing up to aim over the wall, the head shows
            step();
        }
        EXPECT_TRUE(brain("S").isInSight(player, 30.0f)) << row.what << ": aiming over the wall";
    }
}

TEST_F(SoldierSight, BehindAWallItsEyesSeeOverButItsGunDoesNotItHoldsItsFire)
{
    // A plain wall (no cover) just in front of the soldier, higher than its muzzle and lower than
    // its eyes: it sees the player and finds no cover, so it fights from where it stands, but
    // every round it fired would strike the wall.
    loadFight({0, 0, 0}, soldier("S", {0, 0, 12}) + "," + wall("Sill", {0, 0, 10.8f}, {3, 1.55f, 0.3f}));
    health("Player").Health = health("Player").MaxHealth = 1e6f;
    step();
    ASSERT_TRUE(brain("S").isInSight(object("/Player"), 30.0f)) << "its eyes see the player over the wall";
    brain("S").OnHit();
    const KitGun& gun = component<KitGun>("/S/Gun");
    int shots = 0;
    int intoTheWall = 0;
    int seen = gun.shotCount();
    for (int i = 0; i < 5 * 60; ++i)
    {
        step();
        if (gun.shotCount() != seen && gun.lastShot())
        {
            seen = gun.shotCount();
            ++shots;
            intoTheWall += gun.lastShot()->hit.get() == &object("/Sill") ? 1 : 0;
        }
    }
    EXPECT_LE(intoTheWall * 10, shots) << intoTheWall << " of " << shots << " rounds into the wall";
}

TEST_F(SoldierSight, ItSeesTheHeadAndChestAtTheStanceOfBoth)
{
    // A 1.2 m wall 1 m in front of whoever crouches behind it; the other stands 12 m off.
    struct Row
    {
        const char* what;
        bool playerCrouches;
        bool soldierCrouches;
        bool seenFromWhereItIs; // its eyes as they are
        bool seenToFireFrom;    // the eyes it fires with, standing
    };
    const Row rows[] = {
        {"both standing", false, false, true, true},
        {"the player crouched behind the wall", true, false, false, false},
        {"the soldier crouched behind the wall", false, true, false, true},
    };
    for (const Row& row : rows)
    {
        fresh();
        const float wallZ = row.soldierCrouches ? 11.0f : 1.0f;
        loadFight({0, 0, 0}, soldier("S", {0, 0, 12}) + "," + wall("Wall", {0, 0, wallZ}, {3, 1.2f, 0.3f}));
        standStill("S");
        if (row.playerCrouches)
        {
            runCrouching("Player", 0.5f);
        }
        else if (row.soldierCrouches)
        {
            runCrouching("S", 0.5f);
        }
        else
        {
            step(30);
        }
        SceneObject& player = object("/Player");
        EXPECT_EQ(brain("S").isInSight(player, 20.0f), row.seenFromWhereItIs) << row.what;
        EXPECT_EQ(brain("S").isInSight(object("/S").transform().position(), player, 20.0f), row.seenToFireFrom)
            << row.what;
    }
}

TEST_F(SoldierSight, ItAimsAtTheUsualPointWhenClearElseAtThePartThatShows)
{
    // A 1.5 m wall hides the standing player's chest, where the aim usually goes, but not its head.
    struct Row
    {
        const char* what;
        float wall;
        float aimHeight;
    };
    const float chest = 0.8f * 0.8f * 2.0f;
    const Row rows[] = {{"in the open", 0.0f, chest}, {"behind a 1.5 m wall", 1.5f, 2.0f * 0.85f}};
    for (const Row& row : rows)
    {
        fresh();
        loadFight({0, 0, 0}, soldier("S", {0, 0, 12}, 180.0f, "rifleman", R"({"Behaviour": {"CanFire": false}})") +
                                 (row.wall > 0.0f ? "," + wall("Wall", {0, 0, 1}, {3, row.wall, 0.3f}) : ""));
        run(1.5f);
        ASSERT_TRUE(brain("S").IsAware()) << row.what;
        EXPECT_NEAR(brain("S").aimTarget().y, row.aimHeight, 0.05f) << row.what;
    }
}

TEST_F(SoldierSight, AFriendInsideTheShotsConeButOffTheAimRayHoldsTheFire)
{
    // The friend stands 0.8 m beside the line to the player, halfway: the aim ray passes it, the
    // rounds' cone (2.5 degrees of spread, the fire point's scatter) does not.
    struct Row
    {
        const char* what;
        Vec3 friendAt;
        bool holds;
    };
    const Row rows[] = {{"0.8 m off the line", {-0.8f, 0, 7}, true}, {"4 m off the line", {-4, 0, 7}, false}};
    for (const Row& row : rows)
    {
        fresh();
        loadFight({0, 0, 0}, soldier("S", {0, 0, 14}) + "," + soldier("Friend", row.friendAt));
        standStill("Friend");
        health("Player").Health = health("Player").MaxHealth = 1e6f;
        const KitGun& gun = component<KitGun>("/S/Gun");
        int shots = 0;
        int friendHit = 0;
        for (int i = 0; i < 60 * 6; ++i)
        {
            step();
            if (gun.shotCount() != shots)
            {
                shots = gun.shotCount();
                friendHit += gun.lastShot()->hit.get() == &object("/Friend") ? 1 : 0;
            }
        }
        ASSERT_TRUE(brain("S").IsAware()) << row.what;
        EXPECT_EQ(shots == 0, row.holds) << row.what << ": " << shots << " shots";
        EXPECT_EQ(friendHit, 0) << row.what;
    }
}

TEST_F(SoldierSight, ADeadSoldierIsAwareOfNothing)
{
    loadFight({0, 0, 0}, soldier("Dying", {0, 0, 14}) + "," + soldier("Friend", {3, 0, 14}));
    health("Player").Health = health("Player").MaxHealth = 1e6f;
    run(1.0f);
    ASSERT_TRUE(brain("Dying").IsAware() && brain("Friend").IsAware());
    health("Dying").Deal(1000.0f);
    step();
    EXPECT_FALSE(brain("Dying").IsAware());
    // Neither an aware friend beside it nor a hit wakes it again.
    sendMessage(object("/Dying"), ON_HIT_MESSAGE, HitRecord{});
    sendMessage(object("/Friend"), ON_HIT_MESSAGE, HitRecord{});
    run(2.0f);
    EXPECT_FALSE(brain("Dying").IsAware());
    EXPECT_FALSE(brain("Dying").isGettingAware());
    EXPECT_TRUE(brain("Friend").IsAware());
}

TEST_F(SoldierSight, ACosineJustPastOneStillGivesAnAngle)
{
    // Directions that point the same way (or opposite ways) whose normalised dot product rounds
    // past 1: acos of that is NaN unless the cosine is clamped, and NaN passes no angle test.
    loadFight({0, 0, -60}, soldier("S", {0, 0, 0}) + "," + cover("Low", {0, 0, 10}, {4, 1, 0.5f}, 33.0f));
    AIController& s = brain("S");
    const CoverObject& low = component<CoverObject>("/Low");
    const Vec3 f = low.forward();
    Vec3 same(0.0f);
    for (float k = 1.0f; k < 200.0f && same == Vec3(0.0f); k += 0.37f)
    {
        const Vec3 d = f * k + Vec3(1e-7f * k, 0.0f, 0.0f);
        if (glm::dot(math::normalized(d), math::normalized(f)) > 1.0f)
        {
            same = d;
        }
    }
    ASSERT_NE(same, Vec3(0.0f)) << "a direction whose cosine with the forward rounds past 1";
    const Vec3 q(0, 0, 10);
    EXPECT_TRUE(s.isGoodAngle(low, q, q + same, true)) << "straight ahead: 0 degrees";
    s.Cover.MaxLowAngle = 180.0f;
    EXPECT_TRUE(s.isGoodAngle(low, q, q - same, false)) << "straight behind: 180 degrees";
}
} // namespace
} // namespace game::test
