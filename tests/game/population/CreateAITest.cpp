/*
 * Checks the spawner that fills a city with cars and pedestrians up to a cap: which places it
 * accepts, how it reuses pooled objects and how it counts them. The tests describe small scenes as
 * JSON text, load them with the helpers of PopulationScene and step once, because the first frame
 * already makes an attempt to spawn. Results are read from traffic(), from the children of the
 * crowd container and from the spawner's own counters and pools. Tests that load several scenes in
 * a loop clear the world before each one, so that nothing placed earlier is counted again.
 */
#include "game/population/CreateAI.h"

#include "engine/physics/Physics.h"
#include "game/common/GameEvents.h"
#include "game/population/AICharacterControl.h"
#include "game/population/TrafficCarBehaviour.h"
#include "kits/spline/SplineMover.h"
#include "kits/spline/SplinePath.h"
#include "kits/vehicle/VehicleController.h"
#include "tests/game/population/PopulationScene.h"

#include <cmath>
#include <gtest/gtest.h>

#include <string>
#include <set>

namespace game::test
{
namespace
{
using CreateAITest = PopulationScene;

// A 12 m square of walkable ground with its navigation, for spawns that must land close by.
const std::string SMALL_WALKABLE_GROUND = R"({"name": "Navigation", "components": [{"type": "NavMeshSurface"}]},
    {"name": "Ground", "position": [0, -0.1, 0], "scale": [12, 0.2, 12],
     "components": [{"type": "BoxCollider"}, {"type": "NavigationInput"}]})";

TEST(CreateAINodeNames, NodeNameGivesTheStartIndexOrZero)
{
    // The index is the number times ten. Spaces around the name and a repeated prefix are
    // accepted, but a letter after the digits spoils the whole name. 214748364 gives 2147483640,
    // which still fits a 32-bit int; 214748365 would give 2147483650, which does not, so the
    // result is 0. A negative number is multiplied like the others.
    const std::pair<const char*, int> cases[] = {
        {"Waypoint 7", 70},
        {"Waypoint 12 ", 120},
        {" Waypoint 3", 30},
        {"Waypoint ", 0},
        {"Waypoint x", 0},
        {"Waypoint 4a", 0},
        {"Waypoint Waypoint 5", 50},
        {"Node", 0},
        {"Waypoint 99999999999", 0},
        {"Waypoint 214748365", 0},
        {"Waypoint 214748364", 2147483640},
        {"Waypoint -2", -20},
    };
    for (const auto& [name, index] : cases)
    {
        EXPECT_EQ(CreateAI::NodeStartIndex(name), index) << '"' << name << '"';
    }
}

TEST(CreateAINodeNames, SpawnerAndSplinePathAgreeOnEveryCityNodeName)
{
    // The spawner and the path each turn a node name into a point index with their own code. If
    // one changes without the other, a car would start at a different point from the node it was
    // placed on.
    for (int n = 0; n < 2000; ++n)
    {
        const std::string name = "Waypoint " + std::to_string(n);
        const std::optional<int> number = bt::SplinePath::waypointNumber(name);
        // Must be an ASSERT, since the next check dereferences the optional.
        ASSERT_TRUE(number.has_value()) << name;
        EXPECT_EQ(CreateAI::NodeStartIndex(name), bt::SplinePath::pointIndexOfWaypoint(*number)) << name;
    }
}

TEST_F(CreateAITest, TrafficUsesOnlyNodesStrictlyBetween100And199Away)
{
    // The nodes lie 100, 150, 199 and 60 from the origin. Both limits are exclusive, so just the
    // one at 150 is left, and a cap of 5 still yields a single car.
    loadCity(trafficSpawner(5), path("Road", node(1, {100, 0, 0}) + "," + node(2, {0, 0, 150}) + "," +
                                                 node(3, {-199, 0, 0}) + "," + node(4, {0, 0, -60})));
    step();
    const auto cars = traffic();
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_NEAR(cars[0]->transform().position().z, 150.0f, 0.5f);
    // The car must follow the path its node belongs to, not merely stand on it.
    EXPECT_EQ(cars[0]->getComponent<bt::SplineMover>()->getPath(), &component<bt::SplinePath>("/Road"));
}

TEST_F(CreateAITest, ACarNodeIsRefusedNearCarsAndThePlayerButNotNearPedestrians)
{
    // Compare the pedestrian table further down, where people do block a place.
    const std::pair<const char*, bool> cases[] = {{"Human", true}, {"VehicleCollider", false}, {"Player", false}};
    for (const auto& [tag, placed] : cases)
    {
        world->clearScene();
        // The neighbour stands 20 beyond the only node, so a refusal leaves the scene without a
        // car.
        loadCity(trafficSpawner(1), path("Road", node(2, {0, 0, 150})) + R"(, {"name": "Near", "tag": ")" + tag +
                                        R"(", "position": [0, 0, 170],
                  "components": [{"type": "BoxCollider"}]})");
        step();
        EXPECT_EQ(traffic().size(), placed ? 1u : 0u) << tag;
    }
}

TEST_F(CreateAITest, TheFirstFrameFillsTheCarCapOnNodesAwayFromThePlayerAndFromEachOther)
{
    const std::string player = R"({"name": "Walker", "tag": "Player", "components": [{"type": "CapsuleCollider"}]})";
    std::string nodes;
    int number = 0;
    // The player stands at 0, which rules out 10, and 170 is out of reach for the first fill. 40
    // and 50 are too close together to both be used, and so are 120 and 140, which leaves room for
    // two cars. Unlike the later spawns tested above, the fill also takes nodes nearer than 100.
    for (float x : {10.0f, 40.0f, 50.0f, 120.0f, 140.0f, 170.0f})
    {
        nodes += (nodes.empty() ? "" : ",") + node(++number, {x, 0, 0});
    }
    // With a cap of 10 the free nodes set the limit, with a cap of 1 the cap does.
    for (int cap : {10, 1})
    {
        world->clearScene();
        loadCity(trafficSpawner(cap, R"(["traffic/red"])", true), path("Road", nodes) + "," + player);
        step();
        const auto cars = traffic();
        EXPECT_EQ(cars.size(), cap == 1 ? 1u : 2u) << "one of 40 and 50, one of 120 and 140";
        for (size_t a = 0; a < cars.size(); ++a)
        {
            const float x = cars[a]->transform().position().x;
            EXPECT_GT(x, 25.0f) << "clear of the player";
            EXPECT_LT(x, 150.0f) << "within reach";
            // Starting at a + 1 compares each pair once and no car with itself.
            for (size_t b = a + 1; b < cars.size(); ++b)
            {
                EXPECT_GT(std::fabs(x - cars[b]->transform().position().x), 25.0f) << "clear of each other";
            }
        }
    }
}

TEST_F(CreateAITest, TheFirstFrameFillsThePedestrianCapAwayFromThePlayer)
{
    // fillAtStart is left out here, and all six must appear in one step. Tests that want the
    // ordinary spawn on its own set it to false.
    loadCity(R"({"type": "CreateAI", "createHumans": true, "maxHumans": 6, "humanTemplates": ["people/red"]})",
             R"({"name": "Navigation", "components": [{"type": "NavMeshSurface"}]},
                {"name": "Ground", "position": [0, -0.1, 0], "scale": [200, 0.2, 200],
                 "components": [{"type": "BoxCollider"}, {"type": "NavigationInput"}]},
                {"name": "Walker", "tag": "Player", "components": [{"type": "CapsuleCollider"}]})");
    step();
    const auto& people = CreateAI::CROWD_CONTAINER->transform().children();
    ASSERT_EQ(people.size(), 6u);
    for (size_t a = 0; a < people.size(); ++a)
    {
        // The player stands at the origin, so the length of the position is the distance to them.
        EXPECT_GT(bt::math::length(people[a]->position()), 10.0f) << "kept from the player";
        for (size_t b = a + 1; b < people.size(); ++b)
        {
            EXPECT_GT(bt::math::length(people[a]->position() - people[b]->position()), 1.0f) << "not inside another";
        }
    }
}

TEST_F(CreateAITest, AfterTheFillNothingIsPlacedInTheCamerasViewNearerThanItDraws)
{
    struct Case
    {
        float drawDistance;
        bt::Vec3 node;
        bool placed;
    };
    // The camera sits at the origin and looks along +z. The third node is 140 to the side and 10
    // ahead, about 86 degrees off the view direction. Each node is between 100 and 199 away, so
    // the distance rule refuses none of them and the view alone decides.
    const Case cases[] = {{300, {0, 0, 150}, false}, // straight ahead
                          {300, {0, 0, -150}, true}, // behind
                          {300, {140, 0, 10}, true}, // beside, out of the view
                          {120, {0, 0, 150}, true}}; // ahead but past what the camera draws
    for (const Case& c : cases)
    {
        world->clearScene();
        loadCity(trafficSpawner(1), path("Road", node(1, c.node)) +
                                        R"(, {"name": "Eye", "components": [{"type": "Camera", "farClipPlane": )" +
                                        std::to_string(c.drawDistance) + "}]}");
        step();
        EXPECT_EQ(traffic().size(), c.placed ? 1u : 0u)
            << c.node.x << "," << c.node.z << " drawn to " << c.drawDistance;
    }
    // The ground reaches from -6 to 6 in z and the camera stands at -30, so with yaw 0 the whole
    // square lies 24 to 36 ahead of it. Turned by 180 the camera has the square behind it, and
    // whichever point is picked is out of view.
    for (const auto& [yaw, placed] : {std::pair{0.0f, false}, std::pair{180.0f, true}})
    {
        world->clearScene();
        loadCity(R"({"type": "CreateAI", "createHumans": true, "fillAtStart": false, "maxHumans": 1,
                     "humanTemplates": ["people/red"]})",
                 SMALL_WALKABLE_GROUND + R"(,
                    {"name": "Eye", "position": [0, 2, -30], "rotation": [0, )" +
                     std::to_string(yaw) + R"(, 0], "components": [{"type": "Camera"}]})");
        step();
        EXPECT_EQ(CreateAI::CROWD_CONTAINER->transform().children().size(), placed ? 1u : 0u)
            << "a pedestrian with the camera turned " << yaw;
    }
}

TEST_F(CreateAITest, AKilledPedestrianGivesItsPlaceBackOnceItsBodyIsRemoved)
{
    // The template carries AICharacterControl because the test kills the pedestrian through
    // OnDead.
    write("templates/people/mortal.json", R"({"name": "Mortal", "tag": "Human", "components": [
        {"type": "RigidBody", "isKinematic": true},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "AICharacterControl"}, {"type": "AiHuman"}]})");
    loadCity(R"({"type": "CreateAI", "createHumans": true, "fillAtStart": false, "maxHumans": 1,
                 "humanTemplates": ["people/mortal"]})",
             SMALL_WALKABLE_GROUND);
    step();
    const auto& crowd = CreateAI::CROWD_CONTAINER->transform().children();
    ASSERT_EQ(crowd.size(), 1u);
    // Held as a reference that turns empty when the object is destroyed; a plain pointer would
    // dangle by the end of the test.
    const bt::ObjectRef first = crowd[0]->object().ref();
    first->getComponent<AICharacterControl>()->OnDead();
    step(60 * 9);
    EXPECT_EQ(crowd.size(), 1u) << "the body lies for ten seconds, and the cap is reached";
    // Thirteen seconds in all: the body goes after ten, and the spawner has the rest to bring in a
    // replacement.
    step(60 * 4);
    EXPECT_FALSE(first) << "the body is gone";
    ASSERT_EQ(crowd.size(), 1u) << "and someone new walks in its place";
    // A dead pedestrian loses this component, so finding it shows that the one in the crowd is
    // alive.
    EXPECT_NE(crowd[0]->object().getComponent<AICharacterControl>(), nullptr);
    // One was taken off for the removed body and one added for the newcomer. A count that never
    // went down would keep the cap reached for good.
    EXPECT_EQ(spawner().currentHumans, 1);
}

TEST_F(CreateAITest, ThreeTemplatesAndACapOfThreeMakeOneOfEach)
{
    // The four nodes are more than 200 apart from each other, so cars do not block one another and
    // the cap of three is filled in the first frame.
    loadCity(trafficSpawner(3, R"(["traffic/red", "traffic/green", "traffic/blue"])"),
             path("Road", node(1, {150, 0, 0}) + "," + node(2, {-150, 0, 0}) + "," + node(3, {0, 0, 150}) + "," +
                              node(4, {0, 0, -150})));
    step();
    // A multiset keeps repeated names, so two cars from one template would show up in the
    // comparison.
    std::multiset<std::string> names;
    for (bt::SceneObject* car : traffic())
    {
        names.insert(car->name());
    }
    EXPECT_EQ(names, (std::multiset<std::string>{"blue", "green", "red"}));
    EXPECT_EQ(spawner().currentVehicles, 3);
    // One car of each template uses up the list the spawner draws from.
    EXPECT_TRUE(spawner().tempVehicleList.empty());
}

TEST_F(CreateAITest, APooledCarComesBackWithoutDriverAndFreshInTrafficWhileANewOneKeepsItsDriver)
{
    // With a single node the first car blocks the place for a second one, so there is one car
    // although the cap is two.
    loadCity(trafficSpawner(2), path("Road", node(1, {150, 0, 0})));
    step();
    ASSERT_EQ(traffic().size(), 1u);
    bt::SceneObject& first = *traffic()[0];
    step(70); // the driver takes his seat after a second
    EXPECT_TRUE(first.transform().find("Seat/Driver")->object().activeSelf());

    // Pooled while stopped for an obstacle and waiting for the player to leave.
    TrafficCarBehaviour& behaviour = *first.getComponent<TrafficCarBehaviour>();
    // These settings are the opposite of what a car fresh in traffic must have, so the checks
    // after the reuse fail if one of them is carried over.
    behaviour.braked = true;
    behaviour.checkForDistanceToPlayer = true;
    first.getComponent<bt::RigidBody>()->setKinematic(false);
    first.setActive(false);
    spawner().availableVehicleList.push_back(first.ref());
    // Called directly, so the test need not wait for the spawner's timer.
    spawner().CreateAIVehicle();
    EXPECT_TRUE(first.activeSelf());
    // The driver had been seated before the car was pooled, so the reuse must have switched him
    // off again.
    EXPECT_FALSE(first.transform().find("Seat/Driver")->object().activeSelf());
    EXPECT_FALSE(behaviour.braked);
    EXPECT_FALSE(behaviour.checkForDistanceToPlayer);
    EXPECT_TRUE(first.getComponent<bt::RigidBody>()->isKinematic());
    EXPECT_FALSE(first.getComponent<bt::VehicleController>()->enabled());
    EXPECT_TRUE(first.getComponent<bt::SplineMover>()->isMoving());
    EXPECT_EQ(spawner().currentVehicles, 1) << "a pooled car is reused before a new one is made";

    // Nothing from the pool: a new car is made, and it seats its driver.
    first.transform().setPosition({0, 0, 1000});
    // The first car has just been moved 1000 away, which frees the only node. It is still active
    // and the pool is empty, so this call has to make a new car.
    spawner().CreateAIVehicle();
    ASSERT_EQ(traffic().size(), 2u);
    bt::SceneObject& second = *traffic()[1];
    step(70);
    EXPECT_TRUE(second.transform().find("Seat/Driver")->object().activeSelf());
}

TEST_F(CreateAITest, PoolEntriesWhoseObjectIsGoneAreDroppedNotReused)
{
    loadCity(trafficSpawner(1), path("Road", node(1, {150, 0, 0})));
    bt::SceneObject& gone = world->createObject("Gone");
    // The entry is added while the object still exists; destroying it next leaves a dead reference
    // in the pool.
    spawner().availableVehicleList.push_back(gone.ref());
    world->destroyNow(gone);
    step();
    // The same step drops the dead entry and still makes a car, so a stale entry costs no spawn.
    EXPECT_TRUE(spawner().availableVehicleList.empty());
    EXPECT_EQ(traffic().size(), 1u);
}

TEST_F(CreateAITest, AWreckPooledWhereItLiesAndClearedLaterIsInThePoolOnce)
{
    loadCity(trafficSpawner(1), path("Road", node(1, {150, 0, 0})));
    step();
    ASSERT_EQ(traffic().size(), 1u);
    bt::SceneObject& car = *traffic()[0];
    // The event alone puts the wreck into the pool while it stays where it is, so takeBack below
    // is the second attempt to pool the same car.
    GameEvents::of(*world).publish(CarWrecked{car});
    spawner().takeBack(car); // the clean-up switches it off far from the player later
    EXPECT_EQ(spawner().availableVehicleList.size(), 1u) << "else the pool hands the same car out twice";
}

TEST_F(CreateAITest, ContainersAreMadeAgainAfterASceneReload)
{
    const std::string humans = R"({"type": "CreateAI", "createHumans": true, "humanTemplates": ["people/red"]})";
    loadCity(humans, "");
    step();
    const bt::SceneObject* crowd = CreateAI::CROWD_CONTAINER.get();
    ASSERT_NE(crowd, nullptr);
    EXPECT_EQ(crowd->name(), "_CROWD_CONTAINER");
    // The traffic container is made even though this spawner creates only pedestrians.
    ASSERT_NE(CreateAI::TRAFFIC_CONTAINER.get(), nullptr);

    world->clearScene();
    // The containers are static references that outlive the scene. They turn empty when their
    // objects are destroyed, and the next spawner has to make new ones.
    EXPECT_FALSE(CreateAI::CROWD_CONTAINER);
    loadCity(humans, "");
    step();
    EXPECT_NE(CreateAI::CROWD_CONTAINER.get(), nullptr);
    EXPECT_NE(CreateAI::TRAFFIC_CONTAINER.get(), nullptr);
    EXPECT_EQ(CreateAI::CREATE_AI.get(), &spawner());
}

// Pedestrians: a ground with a walkable navigation mesh around the spawner.
TEST_F(CreateAITest, APedestrianSpawnPointNearPeopleCarsOrThePlayerIsRefused)
{
    // The obstacle is in the middle of a 12 m square whose corners are about 8.5 m away, so no
    // spawn point can get far from it. The untagged case has the same collider and is accepted,
    // which shows that the tag decides.
    const std::pair<const char*, bool> cases[] = {
        {"Human", false}, {"VehicleCollider", false}, {"Player", false}, {"Untagged", true}};
    for (const auto& [tag, placed] : cases)
    {
        world->clearScene();
        loadCity(R"({"type": "CreateAI", "createHumans": true, "fillAtStart": false, "maxHumans": 1,
                     "humanTemplates": ["people/red"]})",
                 SMALL_WALKABLE_GROUND + R"(,
                    {"name": "Near", "tag": ")" +
                     std::string(tag) + R"(", "position": [0, 1, 0],
                     "components": [{"type": "SphereCollider", "radius": 0.2}]})");
        step(); // the first attempt comes on the first frame
        bt::SceneObject* crowd = CreateAI::CROWD_CONTAINER.get();
        ASSERT_NE(crowd, nullptr);
        EXPECT_EQ(crowd->transform().children().size(), placed ? 1u : 0u) << tag;
    }
}

TEST_F(CreateAITest, WithoutTheSwitchOrTemplatesNoPedestrianTimerRuns)
{
    // The first spawner has templates but is switched off, the second is switched on but has no
    // templates.
    const char* spawners[] = {
        R"({"type": "CreateAI", "createHumans": false, "maxHumans": 3, "humanTemplates": ["people/red"]})",
        R"({"type": "CreateAI", "createHumans": true, "maxHumans": 3})"};
    for (const char* s : spawners)
    {
        world->clearScene();
        loadCity(s, "");
        step();
        // A running timer would move by about 0.17 in the ten steps that follow; this one must
        // still read exactly 5.
        spawner().humanTimer = 5.0f;
        step(10);
        EXPECT_FLOAT_EQ(spawner().humanTimer, 5.0f) << s;
        EXPECT_EQ(spawner().currentHumans, 0) << s;
    }
}
} // namespace
} // namespace game::test
