// Ten minutes of the city, headless, as a player drives it: the player walks to the spawned car and
// gets in, then the driving bot takes the wheel, along the lanes at town speed, braking for what is
// in its way. The run asserts what it claims: the player alive and at the wheel all along, driving
// every minute and several kilometres in all, and the census each minute: the population at its
// caps, no traffic car stuck for a minute away from the player, no two cars inside each other (their
// boxes, not their centres), nothing below the ground.
#include "game/bot/DrivingBot.h"
#include "game/population/CityCensus.h"
#include "game/population/CreateAI.h"
#include "tests/game/city/CityScene.h"
#include "tests/support/CarBoxes.h"
#include "tests/support/CityPlayer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>

namespace game
{
namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr int MINUTES = 10;
constexpr float MIN_PER_MINUTE = 150.0f; // metres: driving, not parked
constexpr float MIN_DRIVEN = 3000.0f;
constexpr float INSIDE = 0.3f; // metres two car bodies may press into each other in a crash

// What one minute of the run saw.
struct Minute
{
    float driven = 0.0f;
    test::CarsInside inside;
};

// The population at its cap: every car or pedestrian the cap allows is in the city or in the pool on
// its way back (none lost, none never made), and at most a quarter of them wait there at once.
void expectAtCap(const char* what, int active, const std::vector<bt::ObjectRef>& pool, int cap, int minute)
{
    const int pooled =
        static_cast<int>(std::count_if(pool.begin(), pool.end(), [](const bt::ObjectRef& r) { return r; }));
    EXPECT_EQ(active + pooled, cap) << "minute " << minute << ": " << what << " " << active << " in the city, "
                                    << pooled << " pooled, of " << cap;
    EXPECT_GE(4 * active, 3 * cap) << "minute " << minute << ": " << what << " " << active << " in the city of " << cap;
}

TEST(CityRun, TenMinutesOfDrivingKeepThePlayerAliveAndTheCityAliveAroundIt)
{
    bt::World world;
    ASSERT_TRUE(test::loadCityWithoutSquads(world));
    const bt::ObjectRef player = world.findPath("/Player")->ref();
    ASSERT_TRUE(test::walkIntoSpawnedCar(world));
    DrivingBot bot(RoadMap::fromScene(world));
    bt::VehicleController* car = test::carOfPlayer(world);
    bot.drive(*car);
    std::cout << "lanes " << bot.map().laneCount() << " branches " << bot.map().branchCount() << "\n";
    const CreateAI* spawner = CreateAI::CREATE_AI.get();
    ASSERT_NE(spawner, nullptr);

    CityCensus census;
    float driven = 0.0f;
    bt::Vec3 last = car->transform().position();
    for (int minute = 1; minute <= MINUTES; ++minute)
    {
        Minute seen;
        for (int second = 0; second < 60; ++second)
        {
            for (int f = 0; f < 60; ++f)
            {
                bot.update(DT);
                world.frame(DT);
            }
            const float at = (minute - 1) * 60.0f + second + 1.0f;
            ASSERT_TRUE(test::playerAlive(player.get())) << "the player died at " << at << " s";
            ASSERT_EQ(test::carOfPlayer(world), car) << "the player left the wheel at " << at << " s";
            census.sample(world, 1.0f);
            const bt::Vec3 now = car->transform().position();
            seen.driven += groundDistance(last, now);
            last = now;
            const test::CarsInside inside = test::carsInsideEachOther(world, INSIDE);
            seen.inside = inside.pairs > seen.inside.pairs ? inside : seen.inside;
        }
        driven += seen.driven;
        std::cout << "minute " << minute << ": driven " << seen.driven << " m, " << census.summary()
                  << " crossroads crossed=" << bot.route().branchesTaken() << " passes=" << bot.passes() << "\n";
        EXPECT_GT(seen.driven, MIN_PER_MINUTE) << "minute " << minute << ": the player drives on";
        EXPECT_EQ(seen.inside.pairs, 0) << "minute " << minute << ": cars inside each other, deepest "
                                        << seen.inside.deepest << " m: " << seen.inside.example;
        expectAtCap("traffic", census.activeTraffic(), spawner->availableVehicleList, spawner->maxVehicles, minute);
        expectAtCap("pedestrians", census.activeHumans(), spawner->availableHumanList, spawner->maxHumans, minute);
        EXPECT_EQ(census.stuckOverMinute(), 0) << "minute " << minute << ": a traffic car stuck away from the player";
        EXPECT_EQ(census.waitedOverMinute(), 0) << "minute " << minute << ": a traffic car waited out an obstacle";
        EXPECT_EQ(census.belowGround(), 0) << "minute " << minute;
    }
    std::cout << "driven " << driven << " m in " << MINUTES << " minutes\n";
    EXPECT_GT(driven, MIN_DRIVEN) << "several kilometres of city";
}

// The census's boxes: what centres within 1.5 m would get wrong either way.
TEST(CityRun, CarBodiesCountAsInsideEachOtherByTheirBoxesNotTheirCentres)
{
    const auto box = [](bt::Vec3 centre, float yaw)
    {
        test::CarBox b;
        b.centre = centre;
        const bt::Quat turn = bt::math::fromEuler(0.0f, yaw, 0.0f);
        b.axis = {turn * bt::math::right(), turn * bt::math::up(), turn * bt::math::forward()};
        b.half = bt::Vec3(0.925f, 0.6f, 2.3f);
        return b;
    };
    struct Case
    {
        const char* what;
        test::CarBox other;
        bool inside;
    };
    const test::CarBox car = box(bt::Vec3(0.0f), 0.0f);
    const Case cases[] = {
        {"nose driven 1 m into the other's flank, centres 2.2 m apart", box({0.0f, 0.0f, 2.2f}, 90.0f), true},
        {"half a car into the other's rear, centres 2.3 m apart", box({0.0f, 0.0f, 2.3f}, 0.0f), true},
        {"parked side by side, 10 cm apart", box({1.95f, 0.0f, 0.0f}, 0.0f), false},
        {"turned across the corner, just clear of it", box({3.5f, 0.0f, 2.8f}, 45.0f), false},
        {"resting on the other's roof, centres one above the other", box({0.0f, 1.25f, 0.0f}, 10.0f), false},
        {"one just touching the other's bumper", box({0.0f, 0.0f, 4.58f}, 0.0f), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(test::overlapDepth(car, c.other) > INSIDE, c.inside) << c.what;
        EXPECT_NEAR(test::overlapDepth(car, c.other), test::overlapDepth(c.other, car), 1e-4f) << c.what;
    }
}
} // namespace
} // namespace game
