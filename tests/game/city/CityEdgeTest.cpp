// The edge of the city as a player meets it: driving flat out off the end of the centre road into
// the wall round the city is a hard crash that stops the car, not a car blown up on the spot; and
// whatever stops a car or a look out of the city is something the player can see, with houses
// going on behind it.
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/EnterExitCar.h"
#include "game/flow/GameController.h"
#include "game/look/Facade.h"
#include "game/population/CreateAI.h"
#include "game/vehicles/CarDamage.h"
#include "kits/input/InputKit.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/vehicle/VehicleController.h"
#include "tests/game/city/CityScene.h"

#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace game
{
namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr float EDGE_Z = 300.0f;                // the city's wall lies a little beyond, whatever its thickness
const bt::Vec3 LANE_START(1.75f, 0.0f, 250.0f); // the centre road's lane, heading +Z to the edge
const bt::Vec3 BESIDE_CAR(4.3f, 0.0f, 250.0f);

void frames(bt::World& world, int n)
{
    for (int f = 0; f < n; ++f)
    {
        world.frame(DT);
    }
}

// The player's car at the end of the centre road with the player in it; no traffic about, so
// nothing but the edge is in the way.
bt::SceneObject* driveToEdgeStart(bt::World& world)
{
    world.findPath("/SpawnPoint")->transform().setPosition(LANE_START);
    bt::SceneObject* player = world.findPath("/Player");
    player->transform().setPosition(BESIDE_CAR);
    player->getComponent<CreateAI>()->createVehicles = false;
    world.frame(DT);
    bt::SceneObject* car = world.findPath("/GameController")->getComponent<GameController>()->player.get();
    bt::InputKit::setAxis("Horizontal", -1.0f); // step to the car's door
    frames(world, 22);
    bt::InputKit::setAxis("Horizontal", 0.0f);
    frames(world, 70); // and wait for the car's health to be fitted
    bt::InputKit::pressButton("InOutCar");
    world.frame(DT);
    return car;
}

TEST(CityEdge, AFlatOutCarHittingTheWallIsStoppedByACrashAndNotBlownUp)
{
    bt::World world;
    ASSERT_TRUE(test::loadCityWithoutSquads(world));
    const bt::CombatCharacter& body = *world.findPath("/Player")->getComponent<bt::CombatCharacter>();
    bt::SceneObject* car = driveToEdgeStart(world);
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->getComponent<EnterExitCar>()->isPlayerIn);
    const bt::ObjectRef carRef = car->ref();
    const CarDamage& damage = *car->getComponent<CarDamage>();
    ASSERT_TRUE(damage.init);

    // 159 km/h, throttle held into the wall.
    car->getComponent<bt::RigidBody>()->setVelocity(bt::Vec3(0.0f, 0.0f, 44.0f));
    bt::InputKit::setAxis("Vertical", 1.0f);
    float maxZ = 0.0f;
    for (int f = 0; f < 180 && carRef && carRef->activeInHierarchy(); ++f)
    {
        world.frame(DT);
        maxZ = std::max(maxZ, car->transform().position().z);
    }
    bt::InputKit::setAxis("Vertical", 0.0f);
    frames(world, 60);

    ASSERT_TRUE(carRef && carRef->activeInHierarchy()) << "the car was blown up by the wall";
    std::cout << "health after the wall " << damage.health << ", reached z " << maxZ << "\n";
    EXPECT_GT(maxZ, EDGE_Z) << "it reached the wall";
    EXPECT_LT(maxZ, EDGE_Z + 8.0f) << "and did not get through or over it";
    EXPECT_LT(damage.health, CarDamage::CAR_HEALTH) << "a crash, not a soft stop";
    EXPECT_GT(damage.health, 0.0f);
    EXPECT_TRUE(car->getComponent<EnterExitCar>()->isPlayerIn) << "the player is still at the wheel";
    EXPECT_TRUE(body.isAlive());
    EXPECT_LT(car->getComponent<bt::VehicleController>()->speedKmh(), 20.0f) << "the wall stopped it";
}

// One side of the city: `out` grows away from the centre, `along` runs beside the edge.
struct Side
{
    const char* name;
    bt::Vec3 outward;
    bt::Vec3 alongAxis;
};
const Side SIDES[] = {{"north", {0, 0, 1}, {1, 0, 0}},
                      {"south", {0, 0, -1}, {1, 0, 0}},
                      {"east", {1, 0, 0}, {0, 0, 1}},
                      {"west", {-1, 0, 0}, {0, 0, 1}}};
constexpr float RING_ROAD_OUT = 290.0f; // on the ring road, its outer lane
constexpr float SEEN_WITHIN = 20.0f;    // the edge stands this close beyond the ring road

// A house whose footprint covers this place along the side, standing beyond the wall and higher.
bool houseBehind(bt::World& world, const Side& side, float along)
{
    for (bt::Facade* house : world.each<bt::Facade>())
    {
        const bt::Vec3 at = house->transform().position();
        const float width = std::abs(glm::dot(house->size, side.alongAxis));
        const float out = glm::dot(at, side.outward);
        if (std::abs(glm::dot(at, side.alongAxis) - along) <= width / 2.0f + 2.5f &&
            out > RING_ROAD_OUT + SEEN_WITHIN && out < RING_ROAD_OUT + 60.0f && house->size.y > 8.0f)
        {
            return true;
        }
    }
    return false;
}

TEST(CityEdge, LookingOutOfTheCityAnywhereMeetsAWallOrTreesThatAreSeenAndHousesBehind)
{
    bt::World world;
    ASSERT_TRUE(test::loadCityWithoutSquads(world));
    world.frame(DT);
    for (const Side& side : SIDES)
    {
        for (float along = -300.0f; along <= 300.0f; along += 20.0f)
        {
            // The first gap found is enough to tell.
            const std::string where = std::string(side.name) + " side at " + std::to_string(int(along));
            // At a driver's eye and above the trees' trunks.
            for (float height : {1.25f, 3.5f})
            {
                const bt::Vec3 from = side.outward * RING_ROAD_OUT + side.alongAxis * along + bt::Vec3(0, height, 0);
                bt::RaycastHit hit;
                ASSERT_TRUE(bt::Physics::raycast(from, side.outward, hit, SEEN_WITHIN, bt::ALL_LAYERS,
                                                 bt::QueryTriggers::Ignore))
                    << where << ": nothing stops the way out";
                const bt::SceneObject* stop = hit.object();
                ASSERT_NE(stop, nullptr);
                ASSERT_NE(stop->getComponent<bt::MeshRenderer>(), nullptr)
                    << where << ", " << height << " m up: " << stop->name() << " stops the way out unseen";
            }
            ASSERT_TRUE(houseBehind(world, side, along)) << where << ": no house behind the edge";
        }
    }
}
} // namespace
} // namespace game
