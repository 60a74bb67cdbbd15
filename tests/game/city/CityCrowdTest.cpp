// The city's life as the player meets it in "freeRide2": people and moving traffic about the start
// spot within seconds, and still about the player after two minutes on foot or at the wheel, and
// after driving a taken-over traffic car far from the car the player started with.
#include "engine/content/Template.h"
#include "game/flow/EnterExitCar.h"
#include "game/flow/GameController.h"
#include "game/population/CreateAI.h"
#include "kits/input/InputKit.h"
#include "tests/game/city/CityLife.h"
#include "tests/game/city/CityScene.h"

#include <gtest/gtest.h>
#include <iostream>

namespace game
{
namespace
{
using test::Around;
using test::CityLife;

constexpr float DT = 1.0f / 60.0f;
constexpr int SECOND = 60;
// What the player should see at every look round: people on the sidewalks near them, and cars on
// the roads a little farther off.
constexpr float PEOPLE_NEAR = 40.0f;
constexpr int PEOPLE_WANTED = 4;
constexpr float CARS_NEAR = 80.0f;
constexpr int CARS_WANTED = 2;

void frames(bt::World& world, int n)
{
    for (int f = 0; f < n; ++f)
    {
        world.frame(DT);
    }
}

// The player's root, taken while it is at the top of the scene: it rides inside the car while
// driving (and has another path then).
bt::ObjectRef playerOf(bt::World& world) { return world.findPath("/Player")->ref(); }

bt::Vec3 at(const bt::ObjectRef& player) { return player ? player->transform().position() : bt::Vec3(0.0f); }

// The lanes (right-hand traffic) round the four blocks at the city's centre, clockwise from the
// start's lane; and the sidewalks beside the start's road and round the block east of it.
std::vector<bt::Vec3> centreLanes()
{
    std::vector<bt::Vec3> route = {{1.75f, 0, 40}, {1.75f, 0, 94.25f}};
    for (int round = 0; round < 2; ++round)
    {
        route.insert(route.end(),
                     {{94.25f, 0, 94.25f}, {94.25f, 0, -94.25f}, {-94.25f, 0, -94.25f}, {-94.25f, 0, 94.25f}});
    }
    route.push_back({94.25f, 0, 94.25f});
    return route;
}
const std::vector<bt::Vec3> START_BLOCK_LANE = {
    {1.75f, 0, 94.25f}, {94.25f, 0, 94.25f}, {94.25f, 0, 1.75f}, {1.75f, 0, 1.75f}};
const std::vector<bt::Vec3> SIDEWALK_WALK = {{8, 0, 26}, {8, 0, 184}, {88, 0, 184}, {88, 0, 8}, {8, 0, 8}, {8, 0, 100}};

// Looks round every ten seconds while `play` runs a frame; fails each look that finds too few.
template <class Play>
void looksRoundForTwoMinutes(bt::World& world, const bt::ObjectRef& player, const char* what, Play play)
{
    CityLife life;
    bt::Vec3 last = at(player);
    float travelled = 0.0f;
    for (int f = 1; f <= 120 * SECOND; ++f)
    {
        play();
        world.frame(DT);
        life.watchAppearances(world);
        if (f % SECOND == 0)
        {
            travelled += bt::math::length(at(player) - last);
            last = at(player);
        }
        if (f % (10 * SECOND) == 0)
        {
            const Around near = life.count(at(player), PEOPLE_NEAR, CARS_NEAR);
            std::cout << what << " " << f / SECOND << " s at " << last.x << "," << last.z << " (" << travelled
                      << " m on): " << near.people << " people within 40 m, " << near.cars << " cars within 80 m";
            if (const CreateAI* spawner = CreateAI::CREATE_AI.get())
            {
                std::cout << " (made " << spawner->currentHumans << " people, " << spawner->currentVehicles
                          << " cars; pooled " << spawner->availableHumanList.size() << ", "
                          << spawner->availableVehicleList.size() << ")";
            }
            std::cout << "\n";
            EXPECT_GE(near.people, PEOPLE_WANTED) << what << " at " << f / SECOND << " s";
            EXPECT_GE(near.cars, CARS_WANTED) << what << " at " << f / SECOND << " s";
        }
    }
    EXPECT_GT(travelled, 200.0f) << what << ": the player got about the city";
    EXPECT_EQ(life.watchAppearances(world), 0) << what << ": nobody and no car appeared before the player's eyes";
}

// The player, put beside the car they start with, steps left to its door and gets in.
bt::SceneObject* getIntoTheSpawnedCar(bt::World& world)
{
    const bt::Vec3 spawn = world.findPath("/SpawnPoint")->transform().position();
    world.findPath("/Player")->transform().setPosition(spawn + bt::Vec3(2.55f, 0.0f, 0.0f));
    world.frame(DT);
    bt::SceneObject* car = world.findPath("/GameController")->getComponent<GameController>()->player.get();
    bt::InputKit::setAxis("Horizontal", -1.0f);
    frames(world, 22);
    bt::InputKit::setAxis("Horizontal", 0.0f);
    frames(world, 30);
    bt::InputKit::pressButton("InOutCar");
    world.frame(DT);
    return car && car->getComponent<EnterExitCar>()->isPlayerIn ? car : nullptr;
}

TEST(CityCrowd, TheStartSpotHasPeopleAndMovingTrafficAboutWithinTenSeconds)
{
    bt::World world;
    ASSERT_TRUE(test::loadCityWithoutSquads(world));
    const bt::ObjectRef player = playerOf(world);
    CityLife life;
    Around best;
    for (int s = 1; s <= 10; ++s)
    {
        frames(world, SECOND);
        const Around near = life.count(at(player), 60.0f, 60.0f);
        std::cout << s << " s: " << near.people << " people, " << near.movingCars << " moving cars within 60 m\n";
        if (near.people >= 6 && near.movingCars >= 3)
        {
            best = near;
        }
    }
    EXPECT_GE(best.people, 6) << "people and moving cars both about at once, within ten seconds";
    EXPECT_GE(best.movingCars, 3);
}

TEST(CityCrowd, TwoMinutesOnFootKeepPeopleAndTrafficAboutThePlayer)
{
    bt::World world;
    ASSERT_TRUE(test::loadCityWithoutSquads(world));
    const bt::ObjectRef player = playerOf(world);
    test::RouteWalker walker(test::Route{SIDEWALK_WALK, false});
    looksRoundForTwoMinutes(world, player, "walk", [&] { walker.step(world, at(player)); });
    bt::InputKit::setAxis("Horizontal", 0.0f);
    bt::InputKit::setAxis("Vertical", 0.0f);
}

TEST(CityCrowd, TwoMinutesAtTheWheelKeepPeopleAndTrafficAboutThePlayer)
{
    bt::World world;
    ASSERT_TRUE(test::loadCityWithoutSquads(world));
    const bt::ObjectRef player = playerOf(world);
    bt::SceneObject* car = getIntoTheSpawnedCar(world);
    ASSERT_NE(car, nullptr);
    test::RouteDriver driver(test::roundedRoute(centreLanes(), 6.0f, false));
    looksRoundForTwoMinutes(world, player, "drive", [&] { driver.step(*car); });
    bt::InputKit::setAxis("Horizontal", 0.0f);
    bt::InputKit::setAxis("Vertical", 0.0f);
}

// A traffic car put on the start's lane as the spawner puts one on the road (with nothing else
// there), for the player to take over.
bt::SceneObject* trafficCarOnTheStartLane(bt::World& world)
{
    CreateAI& spawner = *CreateAI::CREATE_AI.get();
    bt::Transform* node = nullptr;
    const auto fromStart = [](const bt::Transform& t)
    { return std::hypot(t.position().x - 1.75f, t.position().z - 40.0f); };
    for (bt::Transform* waypoint : world.findPath("/TrafficLanes/Lane 3 3")->transform().children())
    {
        if (!node || fromStart(*waypoint) < fromStart(*node))
        {
            node = waypoint;
        }
    }
    for (bt::Transform* other : CreateAI::TRAFFIC_CONTAINER->transform().children())
    {
        if (bt::math::length(other->position() - node->position()) < 20.0f)
        {
            other->object().setActive(false);
        }
    }
    bt::SceneObject* car = bt::instantiate(spawner.vehicleTemplates.front(), node->position(), bt::Quat(1, 0, 0, 0),
                                           CreateAI::TRAFFIC_CONTAINER.get());
    if (car)
    {
        spawner.ActivateCar(*car, *node);
    }
    return car;
}

TEST(CityCrowd, ATakenOverTrafficCarDrivenFarFromThePlayersOwnCarKeepsTheCityAboutThePlayer)
{
    bt::World world;
    ASSERT_TRUE(test::loadCityWithoutSquads(world));
    const bt::ObjectRef player = playerOf(world);
    // The car the player started with is left in a far corner of the city.
    const bt::Vec3 ownCarAt(-187.25f, 0.0f, -250.0f);
    world.findPath("/SpawnPoint")->transform().setPosition(ownCarAt);
    frames(world, 2);
    bt::SceneObject* car = trafficCarOnTheStartLane(world);
    ASSERT_NE(car, nullptr);
    frames(world, SECOND); // its health is fitted after a second
    // What the player's press on the car does: body first, then the whole player.
    bt::sendMessage(*car, "Act2", player->transform().find("Body")->object().ref());
    bt::sendMessage(*car, "Act", player);
    world.frame(DT);
    ASSERT_TRUE(car->getComponent<EnterExitCar>()->isPlayerIn);

    test::RouteDriver driver(test::roundedRoute(START_BLOCK_LANE, 6.0f, true));
    float nearestToOwnCar = 1e9f;
    looksRoundForTwoMinutes(world, player, "taken-over car",
                            [&]
                            {
                                driver.step(*car);
                                nearestToOwnCar = std::min(nearestToOwnCar, bt::math::length(at(player) - ownCarAt));
                            });
    EXPECT_GT(nearestToOwnCar, 300.0f) << "the whole drive far from the car the player started with";
    bt::InputKit::setAxis("Horizontal", 0.0f);
    bt::InputKit::setAxis("Vertical", 0.0f);
}
} // namespace
} // namespace game
