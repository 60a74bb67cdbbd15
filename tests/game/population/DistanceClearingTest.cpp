/*
 * Checks what happens to objects that end up too far from the player: pedestrians and cars are
 * switched off and put into the spawner's pools, while a wreck is destroyed. Each object tests its
 * distance about once a second, so the tests move it and then step 70 frames, a little over one
 * second, before they look. Distances count from the player on foot, or from the car they drive
 * between the PlayerEnteredCar and PlayerLeftCar events.
 */
#include "game/population/DistanceClearing.h"

#include "game/common/GameEvents.h"
#include "game/population/AICharacterControl.h"
#include "game/population/CreateAI.h"
#include "kits/vehicle/VehicleController.h"
#include "tests/game/population/PopulationScene.h"

#include <gtest/gtest.h>

namespace game::test
{
namespace
{
class DistanceClearingTest : public PopulationScene
{
protected:
    // The player on foot at the origin with the spawner on them, the car they started with left far
    // behind, and a car they may take over.
    void SetUp() override
    {
        PopulationScene::SetUp();
        load(R"({"objects": [
            {"name": "PlayerCar", "position": [0, 0, 400]},
            {"name": "GameController", "components": [{"type": "GameController", "player": "/PlayerCar"}]},
            {"name": "Player", "components": [{"type": "CreateAI"}, {"type": "OnFootController"}]},
            {"name": "Taken", "position": [0, 0, -300]},
            {"name": "Walker", "components": [{"type": "AiHuman"}, {"type": "AICharacterControl"}]},
            {"name": "Car", "components": [{"type": "AIVehicle"}, {"type": "VehicleController"}]},
            {"name": "Wreck", "components": [{"type": "ClearByDistance"}]}]})");
        step();
    }
    // The player stands at the origin, so x is the distance. From the car left at z 400, an object
    // at x 150 would be about 427 away and would go too early.
    void at(const char* path, float x) { object(path).transform().setPosition({x, 0, 0}); }
};

TEST_F(DistanceClearingTest, ObjectsGoAtTheirTestOnceBeyondTheirDistanceFromThePlayerOnFoot)
{
    struct Case
    {
        const char* path;
        float stays, goes;
        std::vector<bt::ObjectRef>* pool; // none: destroyed
    };
    // The limits are inclusive: 150 stays and 150.5 goes, and for the wreck 90 stays and 91 goes.
    const Case cases[] = {{"/Walker", 150.0f, 150.5f, &component<CreateAI>("/Player").availableHumanList},
                          {"/Car", 150.0f, 150.5f, &component<CreateAI>("/Player").availableVehicleList},
                          {"/Wreck", 90.0f, 91.0f, nullptr}};
    for (const Case& c : cases)
    {
        at(c.path, c.stays);
        step(70);
        EXPECT_TRUE(object(c.path).activeSelf()) << c.path << " exactly at its distance stays";
        at(c.path, c.goes);
        // Set by hand so that the moment of the next test is known: 30 steps are half a second and
        // too early, 40 more pass the full second.
        component<DistanceClearing>(c.path).time = 1.0f; // its next test comes in a second
        step(30);
        EXPECT_TRUE(object(c.path).activeSelf()) << c.path << " waits for its next test";
        step(40);
        if (c.pool)
        {
            EXPECT_FALSE(object(c.path).activeSelf()) << c.path;
            // Must be an ASSERT, since the next line reads the first entry.
            ASSERT_EQ(c.pool->size(), 1u) << c.path;
            EXPECT_EQ((*c.pool)[0].get(), &object(c.path));
        }
        else
        {
            EXPECT_EQ(tryObject(c.path), nullptr) << c.path;
        }
    }
}

TEST_F(DistanceClearingTest, WhileThePlayerDrivesACarDistancesAreMeasuredFromThatCar)
{
    object("/Walker").transform().setPosition({0, 0, -200}); // 100 from the car taken over, 200 from the player
    GameEvents::of(*world).publish(PlayerEnteredCar{object("/Taken"), nullptr});
    step(70);
    EXPECT_TRUE(object("/Walker").activeSelf());

    GameEvents::of(*world).publish(PlayerLeftCar{object("/Taken"), nullptr});
    step(70);
    EXPECT_FALSE(object("/Walker").activeSelf()) << "on foot again, 200 away";
}

TEST_F(DistanceClearingTest, AReusedPedestrianIsTestedAboutASecondAfterItComesBack)
{
    at("/Walker", 200.0f);
    step(70);
    ASSERT_FALSE(object("/Walker").activeSelf());
    object("/Walker").setActive(true); // still far
    // Coming back starts the wait anew: after 50 steps no test has run, after 65 one has.
    step(50);
    EXPECT_TRUE(object("/Walker").activeSelf());
    step(15);
    EXPECT_FALSE(object("/Walker").activeSelf());
    // The test switched the walker on without taking it from the pool, so its first entry is still
    // there when it is cleared again.
    EXPECT_EQ(component<CreateAI>("/Player").availableHumanList.size(), 1u)
        << "pooled once however often it was switched off: the pool must not hand it out twice";
}

TEST_F(DistanceClearingTest, TheDeadTheDrivenCarAndAMissingPlayerKeepTheirObjects)
{
    at("/Walker", 300.0f);
    at("/Car", 300.0f);
    // Both stand at 300, twice their limit, so distance alone would clear them.
    component<AICharacterControl>("/Walker").OnDead();
    component<bt::VehicleController>("/Car").canControl = true;
    step(70);
    EXPECT_TRUE(component<CreateAI>("/Player").availableHumanList.empty()) << "a ragdoll is never pooled";
    EXPECT_TRUE(object("/Car").activeSelf()) << "the player drives it";
    EXPECT_TRUE(component<CreateAI>("/Player").availableVehicleList.empty());

    // Both must go, because the GameController names the car as its player and the other one is
    // the player on foot.
    world->destroyNow(object("/PlayerCar"));
    world->destroyNow(object("/Player"));
    at("/Wreck", 300.0f);
    step(70);
    EXPECT_NE(tryObject("/Wreck"), nullptr) << "no player at all: nothing to measure from";
}
} // namespace
} // namespace game::test
