// Ten minutes of the city, headless, with the player driving a scripted route through it: the
// traffic must keep moving, nothing may fall through the ground and no two traffic cars may end
// up inside each other. The run prints what the population reached.
#include "engine/input/InputScript.h"
#include "game/flow/GameController.h"
#include "game/population/CityCensus.h"
#include "game/population/CreateAI.h"
#include "tests/game/city/CityScene.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>

namespace game
{
namespace
{
constexpr int FRAMES = 60 * 60 * 10;

std::string scriptPath(const char* name)
{
    const char* content = std::getenv("BT_CONTENT_DIR");
    return std::string(content ? content : "content") + "/../tests/scripts/" + name;
}

TEST(CityRun, TenMinutesOfDrivingKeepTrafficMovingAndEverythingAboveTheGround)
{
    bt::World world;
    ASSERT_TRUE(test::loadCityWithoutSquads(world));
    bt::Input& input = world.system<bt::Input>();
    std::string error;
    std::optional<bt::InputScript> script = bt::InputScript::load(scriptPath("city-drive.txt"), error);
    ASSERT_TRUE(script) << error;
    input.play(std::move(*script));

    CityCensus census;
    const bt::SceneObject* player = world.findPath("/Player");
    ASSERT_NE(player, nullptr);
    bt::Vec3 last = player->transform().position();
    float driven = 0.0f;
    bool wasInCar = false;
    for (int f = 1; f <= FRAMES; ++f)
    {
        world.frame(1.0f / 60.0f);
        if (f % 60 == 0)
        {
            census.sample(world, 1.0f);
            const bt::Vec3 at = player->transform().position();
            driven += std::hypot(at.x - last.x, at.z - last.z);
            last = at;
            wasInCar = wasInCar || player->transform().parent() != nullptr;
        }
    }
    std::cout << census.summary() << " driven=" << driven << "m\n";
    EXPECT_TRUE(wasInCar) << "the player got into the car";
    EXPECT_GT(driven, 150.0f) << "and drove it off into the city";
    EXPECT_GE(census.activeTraffic(), 5) << "traffic fills the city around the player";
    EXPECT_GE(census.activeHumans(), 3);
    EXPECT_EQ(census.stuckOverMinute(), 0) << "no traffic car stands still for a minute away from the player";
    EXPECT_EQ(census.waitedOverMinute(), 0) << "no traffic car waits a minute for an obstacle";
    EXPECT_EQ(census.belowGround(), 0);
    EXPECT_EQ(census.overlapping(), 0) << "no two traffic cars inside each other";
}
} // namespace
} // namespace game
