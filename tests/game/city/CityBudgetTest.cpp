#include "game/population/CreateAI.h"
#include "game/population/PopulationBudget.h"
#include "tests/game/city/CityScene.h"

#include <gtest/gtest.h>

namespace game::test
{
namespace
{
// Frames far over the budget thin the city to its floor, out of the camera's sight; quick frames
// bring it back to the caps from the pools.
TEST(CityBudget, ASlowDeviceKeepsTheFloorOfTheCityAndAFastOneGetsItAllBack)
{
    bt::World world;
    ASSERT_TRUE(test::loadCityWithoutSquads(world));
    CreateAI* spawner = world.findObjectOfType<CreateAI>();
    ASSERT_NE(spawner, nullptr);
    PopulationBudget* budget = spawner->getComponent<PopulationBudget>();
    ASSERT_NE(budget, nullptr) << "the city's spawner is watched";
    EXPECT_FLOAT_EQ(budget->budgetMs, 16.7f);
    EXPECT_LT(budget->floorHumans, spawner->maxHumans);
    EXPECT_LT(budget->floorVehicles, spawner->maxVehicles);
    budget->watchAnyRun = true; // the test's frames are what a slow device would show
    budget->overSeconds = 1.0f;
    budget->underSeconds = 1.0f;
    world.frame(1.0f / 60.0f);
    const int32_t full = spawner->liveHumans();
    EXPECT_GT(full, budget->floorHumans) << "the first fill";
    for (int i = 0; i < 20 * 25; ++i)
    {
        world.frame(0.04f);
    }
    EXPECT_EQ(budget->level(), 0);
    EXPECT_EQ(spawner->humanLimit(), budget->floorHumans);
    EXPECT_EQ(spawner->vehicleLimit(), budget->floorVehicles);
    // What the camera sees stays where it is; the rest is down to the floor.
    EXPECT_LT(spawner->liveHumans(), full);
    EXPECT_GE(spawner->liveHumans(), budget->floorHumans * 2 / 3) << "the city stays alive";
    EXPECT_LE(spawner->liveVehicles(), budget->floorVehicles + 3);
    for (int i = 0; i < 20 * 100; ++i)
    {
        world.frame(0.01f);
    }
    EXPECT_EQ(budget->level(), budget->steps);
    EXPECT_EQ(spawner->humanLimit(), -1);
    EXPECT_GT(spawner->liveHumans(), full * 3 / 4) << "the pools' pedestrians are out again";
}
} // namespace
} // namespace game::test
