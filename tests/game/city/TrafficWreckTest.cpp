// Traffic meeting what lies in its lane in the city: a burnt-out wreck, a bin knocked loose onto
// the road and a car left standing there. A traffic car is kinematic and never gives way, so
// unless it brakes it shoves whatever it meets along its lane; it must stop short and leave it be.
#include "engine/content/Template.h"
#include "engine/physics/Physics.h"
#include "game/population/CreateAI.h"
#include "game/population/TrafficCarBehaviour.h"
#include "game/vehicles/ActivateRigidbody.h"
#include "kits/spline/SplineMover.h"
#include "kits/vehicle/VehicleController.h"
#include "tests/game/city/CityScene.h"

#include <gtest/gtest.h>
#include <iostream>

namespace game
{
namespace
{
constexpr float DT = 1.0f / 60.0f;
// The north side of the lane loop round block (3, 3), heading +X: its first node, and a spot on
// the straight some 45 m on, where the obstacle lies.
const char* const LANE = "/TrafficLanes/Lane 3 3";
const bt::Vec3 LANE_START(7.75f, 0.0f, 94.25f);
const bt::Vec3 OBSTACLE_AT(52.0f, 0.0f, 94.25f);

void frames(bt::World& world, int n)
{
    for (int f = 0; f < n; ++f)
    {
        world.frame(DT);
    }
}

bt::SceneObject* fromTemplate(const char* name, const bt::Vec3& at)
{
    std::string error;
    const bt::TemplateRef t = bt::Templates::find(name, error);
    EXPECT_TRUE(t) << error;
    return t ? bt::instantiate(t, at, bt::math::fromEuler(0, 90, 0)) : nullptr;
}

// One of the city's own bins or benches, knocked loose (a rigid body, as a car's touch gives it)
// and lying in the lane.
bt::SceneObject* looseProp(bt::World& world, const bt::Vec3& at)
{
    for (ActivateRigidbody* prop : world.each<ActivateRigidbody>())
    {
        prop->transform().setPositionAndRotation(at + bt::Vec3(0, 0.05f, 0), bt::math::fromEuler(0, 90, 0));
        prop->object().addComponent<bt::RigidBody>();
        return &prop->object();
    }
    return nullptr;
}

// A traffic car set on its lane as the spawner sets one: kinematic, its controller off, its mover
// going from the lane's first node.
bt::SceneObject* trafficCarOnLane(bt::World& world)
{
    bt::SceneObject* car = fromTemplate("traffic/sedan", LANE_START);
    if (!car)
    {
        return nullptr;
    }
    car->getComponent<bt::VehicleController>()->setEnabled(false);
    car->getComponent<bt::RigidBody>()->setKinematic(true);
    bt::SplineMover& mover = *car->getComponent<bt::SplineMover>();
    mover.setEnabled(true);
    mover.setPath(world.findPath(LANE)->ref(), 0);
    mover.startMove();
    return car;
}

struct ObstacleCase
{
    const char* name;
    const char* what;
    bt::SceneObject* (*place)(bt::World&);
};

bt::SceneObject* wreck(bt::World&) { return fromTemplate("wrecks/sedan", OBSTACLE_AT); }

void PrintTo(const ObstacleCase& c, std::ostream* os) { *os << c.what; }

const ObstacleCase OBSTACLES[] = {
    {"Wreck", "a wreck", wreck},
    {"LooseBin", "a loose bin", [](bt::World& w) { return looseProp(w, OBSTACLE_AT); }},
    {"StandingCar", "a car left standing", [](bt::World&) { return fromTemplate("cars/sedan", OBSTACLE_AT); }},
};

// The city with only a traffic car and what lies in its lane ahead, once the car has come up to it.
struct StoppedBehind
{
    bt::World world;
    bt::ObjectRef car;
    bt::ObjectRef obstacle;
    bt::Vec3 lying{0.0f};     // where the obstacle lay before the car came
    bt::Vec3 stoppedAt{0.0f}; // where the car stood once it had had time to reach it

    bool setUp(bt::SceneObject* (*place)(bt::World&))
    {
        if (!test::loadCityWithoutSquads(world))
        {
            return false;
        }
        // No other traffic or pedestrians: only this car and what lies ahead of it.
        CreateAI& spawner = *world.findPath("/Player")->getComponent<CreateAI>();
        spawner.createVehicles = false;
        spawner.createHumans = false;
        frames(world, 1);
        bt::SceneObject* o = place(world);
        if (!o)
        {
            return false;
        }
        obstacle = o->ref();
        frames(world, 180); // a wreck's blast and anything dropped settle
        lying = o->transform().position();
        bt::SceneObject* c = trafficCarOnLane(world);
        if (!c)
        {
            return false;
        }
        car = c->ref();
        frames(world, 60 * 12); // 45 m at 8 m/s, and time to stand
        stoppedAt = c->transform().position();
        return true;
    }

    // How far the obstacle has been moved since it settled; a wreck shoved far enough is cleared
    // away by distance, which counts as far.
    float obstacleMoved() const { return obstacle ? bt::math::length(obstacle->transform().position() - lying) : 1e9f; }
    float carMoved() const { return bt::math::length(car->transform().position() - stoppedAt); }
};

class TrafficMeetsObstacle : public testing::TestWithParam<ObstacleCase>
{
};

TEST_P(TrafficMeetsObstacle, StopsShortAndLeavesItWhereItLies)
{
    StoppedBehind run;
    ASSERT_TRUE(run.setUp(GetParam().place));
    frames(run.world, 60 * 3);

    std::cout << GetParam().what << " moved " << run.obstacleMoved() << " m; the car stands at x " << run.stoppedAt.x
              << "\n";
    EXPECT_LT(run.obstacleMoved(), 0.5f) << "the traffic car pushed " << GetParam().what << " along its lane";
    EXPECT_TRUE(run.car->getComponent<TrafficCarBehaviour>()->braked);
    EXPECT_LT(run.carMoved(), 0.05f) << "it stands";
    EXPECT_GT(run.stoppedAt.x, OBSTACLE_AT.x - 10.0f) << "it came up to it";
    EXPECT_LT(run.stoppedAt.x, OBSTACLE_AT.x - 2.0f) << "and stopped before it";
}

TEST(CityTraffic, ACarWaitingBehindAWreckWaitsOnWhenThePlayerWalksPastAndGoesOnOnceItIsCleared)
{
    StoppedBehind run;
    ASSERT_TRUE(run.setUp(wreck));
    ASSERT_LT(run.stoppedAt.x, OBSTACLE_AT.x - 2.0f);
    // The player steps into the gap between the car and the wreck to have a look, and leaves.
    bt::Transform& player = run.world.findPath("/Player")->transform();
    const bt::Vec3 home = player.position();
    player.setPosition(bt::Vec3((run.stoppedAt.x + OBSTACLE_AT.x) / 2.0f, 0.05f, OBSTACLE_AT.z));
    frames(run.world, 30);
    player.setPosition(home);
    frames(run.world, 60 * 6); // more than the distance check and the wait before moving on
    EXPECT_LT(run.obstacleMoved(), 0.5f) << "the car drove on into the wreck";
    EXPECT_LT(run.carMoved(), 0.05f);

    // The wreck is cleared away (as the clean-up by distance does it: no contact ends).
    ASSERT_TRUE(run.obstacle);
    bt::destroy(*run.obstacle.get());
    frames(run.world, 60 * 6);
    EXPECT_GT(run.carMoved(), 10.0f) << "the lane is free: the car drives on";
    EXPECT_FALSE(run.car->getComponent<TrafficCarBehaviour>()->braked);
}

INSTANTIATE_TEST_SUITE_P(CityTraffic, TrafficMeetsObstacle, testing::ValuesIn(OBSTACLES),
                         [](const testing::TestParamInfo<ObstacleCase>& c) { return std::string(c.param.name); });
} // namespace
} // namespace game
