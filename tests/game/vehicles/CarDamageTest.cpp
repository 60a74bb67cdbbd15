/*
 * Damages cars and sets off blasts, then checks what is left standing and how fast things move. In
 * the car tests damage enters through the CharacterHealth on a car's collider child, CarDamage on
 * the root shows the same value, and at zero the car is switched off and a wreck takes its place.
 * That CharacterHealth appears only after the first second, which is why most of these tests step
 * 65 frames before they touch it. The explosion tests need no cars of that kind: they place plain
 * bodies around a blast and read their velocities a few frames later.
 */
#include "game/vehicles/CarDamage.h"

#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "game/flow/EnterExitCar.h"
#include "game/population/CreateAI.h"
#include "game/vehicles/CharacterHealth.h"
#include "game/vehicles/Explosion.h"
#include "tests/game/population/PopulationScene.h"

#include <gtest/gtest.h>

namespace game::test
{
namespace
{
// Three cars with wrecks: a traffic car, the player's own car and a parked one; the player on foot.
std::string car(const std::string& name, float x, bool traffic)
{
    // An AIVehicle component is all that sets a traffic car apart from the others. The bodies are
    // kinematic, so neither gravity nor a push moves a car before its position is compared with
    // the wreck's.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0], "components": [
        {"type": "RigidBody", "isKinematic": true}, {"type": "CarDamage", "explodedCarTemplate": "wrecks/car"},
        {"type": "EnterExitCar"})" +
           (traffic ? R"(, {"type": "AIVehicle"})" : "") + R"(],
      "children": [{"name": "Body", "children": [
        {"name": "Collider", "tag": "VehicleCollider", "components": [{"type": "BoxCollider", "size": [2, 1.2, 4.5]}]}]}]})";
}

class CarDamageTest : public PopulationScene
{
protected:
    void SetUp() override
    {
        PopulationScene::SetUp();
        // The process id in the folder name keeps test processes that run side by side out of each
        // other's files.
        std::filesystem::create_directories(::testing::TempDir() + "/bt_population_" + std::to_string(::getpid()) +
                                            "/templates/wrecks");
        // The cars name this template as "wrecks/car", without the folder and the extension. It is
        // written before the scene loads, so it is there when the first car blows up.
        write("templates/wrecks/car.json", R"({"name": "Wreck"})");
        load(R"({"objects": [
            {"name": "GameController", "components": [{"type": "GameController", "player": "/Own"}]},
            {"name": "Spawner", "components": [{"type": "CreateAI"}]},
            {"name": "Player", "tag": "Player", "position": [0, 0, -20],
             "components": [{"type": "RigidBody"}, {"type": "CapsuleCollider"}, {"type": "CharacterHealth"}]},
            )" +
             car("Traffic", 0, true) + "," + car("Own", 10, false) + "," + car("Parked", 20, false) + "]}");
        step();
    }
    // Null during the car's first second, so look it up again after stepping and don't keep an
    // early result.
    CharacterHealth* health(const std::string& carPath)
    {
        return object(carPath + "/Body/Collider").getComponent<CharacterHealth>();
    }
    std::vector<bt::SceneObject*> wrecks()
    {
        std::vector<bt::SceneObject*> out;
        for (bt::SceneObject* root : world->roots())
        {
            // A wreck already marked for destruction may still be among the roots and must not be
            // counted.
            if (root->name() == "Wreck" && !root->pendingDestroy())
            {
                out.push_back(root);
            }
        }
        return out;
    }
};

TEST_F(CarDamageTest, HitsInTheFirstSecondChangeNothingThenTheCarHas1000)
{
    EXPECT_EQ(health("/Traffic"), nullptr);
    // 5000 is five times a car's full health: if this early hit counted, or were kept for later,
    // the car could not stand at 1000 below.
    bt::sendMessage(object("/Traffic/Body/Collider"), bt::ON_HIT_MESSAGE, bt::HitRecord{{}, {}, 5000.0f, {}});
    step(30);
    EXPECT_TRUE(object("/Traffic").activeSelf());
    EXPECT_FALSE(component<CarDamage>("/Traffic").init);
    // Together with the step in SetUp this makes 1 + 30 + 35 = 66 frames, 1.1 s.
    step(35);
    ASSERT_NE(health("/Traffic"), nullptr);
    EXPECT_TRUE(health("/Traffic")->isCar());
    EXPECT_FLOAT_EQ(health("/Traffic")->Health, 1000.0f);
    EXPECT_FLOAT_EQ(component<CarDamage>("/Traffic").health, 1000.0f);
}

TEST_F(CarDamageTest, ACarAtExactlyZeroBecomesAWreckAndOnlyATrafficCarIsPooled)
{
    step(65);
    const std::pair<const char*, bool> cases[] = {{"/Traffic", true}, {"/Own", false}, {"/Parked", false}};
    // A reference, not a copy, so each pass sees the cars pooled up to then.
    std::vector<bt::ObjectRef>& pool = spawner().availableVehicleList;
    for (const auto& [path, pooled] : cases)
    {
        const size_t wrecksBefore = wrecks().size();
        // 1000 - 999 leaves 1 and the car stays; the next 1 brings it to exactly 0. Whole numbers
        // of this size are exact in a float, so no rounding blurs the limit.
        health(path)->Deal(999.0f);
        step();
        EXPECT_TRUE(object(path).activeSelf()) << path;
        health(path)->Deal(1.0f);
        step();
        EXPECT_FALSE(object(path).activeSelf()) << path;
        ASSERT_EQ(wrecks().size(), wrecksBefore + 1) << path;
        // back() relies on a new root being added at the end of the list. The car can still be
        // asked for its position, because it is switched off and not destroyed.
        EXPECT_EQ(wrecks().back()->transform().position(), object(path).transform().position()) << path;
        const bool inPool =
            std::any_of(pool.begin(), pool.end(), [&](const bt::ObjectRef& r) { return r.get() == &object(path); });
        EXPECT_EQ(inPool, pooled) << path;
    }
    // Taken again from the pool, the traffic car is repaired and does not blow up again.
    object("/Traffic").setActive(true);
    // Several frames, because a zero left over from the first explosion would set off a second one
    // here.
    step(5);
    EXPECT_TRUE(object("/Traffic").activeSelf());
    EXPECT_FLOAT_EQ(component<CarDamage>("/Traffic").health, 1000.0f);
}

TEST_F(CarDamageTest, APlayerInsideAnExplodingCarIsTakenOutAndKilled)
{
    step(65);
    EnterExitCar& entry = component<EnterExitCar>("/Traffic");
    bt::SceneObject& player = object("/Player");
    // The player is handed over directly, which spares the test the walk to the car door.
    entry.player = player.ref();
    entry.GetIn();
    entry.opened = true;
    ASSERT_EQ(player.transform().parent(), &object("/Traffic").transform());

    health("/Traffic")->Deal(1000.0f);
    step();
    EXPECT_FALSE(object("/Traffic").activeSelf());
    // The order matters inside the explosion: a child of an inactive object is inactive as well,
    // so the player has to be detached before the car is switched off.
    EXPECT_EQ(player.transform().parent(), nullptr);
    EXPECT_TRUE(player.activeInHierarchy()) << "never switched off with the car";
    EXPECT_LE(player.getComponent<CharacterHealth>()->Health, 0.0f);
    EXPECT_FALSE(entry.isPlayerIn);
}

TEST_F(CarDamageTest, WithoutAWreckTheCarStaysInPlayAtZero)
{
    step(65);
    // Cleared only after the car has started, so the template must be looked at when health runs
    // out, not just at the start.
    component<CarDamage>("/Traffic").explodedCarTemplate = {};
    // 500 more than the car has: the health shown by CarDamage has to stop at 0 and not run on to
    // -500.
    health("/Traffic")->Deal(1500.0f);
    step(3);
    EXPECT_TRUE(object("/Traffic").activeSelf());
    EXPECT_FLOAT_EQ(component<CarDamage>("/Traffic").health, 0.0f);
    EXPECT_TRUE(wrecks().empty());
}

TEST_F(CarDamageTest, HardCrashesCostHealthAndPeopleCostNothing)
{
    // The pairs follow 40 points for each unit of speed above 12, with 500 as the most: 13 gives 1
    // * 40 = 40, 20 gives 8 * 40 = 320, and 50 would give 1520 but is held at 500.
    const std::pair<float, float> speeds[] = {{5.0f, 0.0f}, {12.0f, 0.0f}, {13.0f, 40.0f}, {20.0f, 320.0f}, {50.0f, 500.0f}};
    for (const auto& [speed, damage] : speeds)
    {
        EXPECT_FLOAT_EQ(CarDamage::crashDamage(speed), damage) << speed;
    }
    step(65);
    // Made by hand and passed straight to the handler, so speed and partner are exact and no
    // physics step is involved.
    bt::Collision crash;
    crash.relativeVelocity = {0, 0, 20};
    crash.collider = bt::Ref<bt::Collider>(object("/Player").getComponent<bt::Collider>());
    component<CarDamage>("/Own").onCollisionEnter(crash);
    EXPECT_FLOAT_EQ(health("/Own")->Health, 1000.0f) << "running the player over";
    // Same speed, but now the partner is a car: 1000 - 320 = 680. Nothing is stepped before the
    // checks, so both health values must be up to date when the handler returns.
    crash.collider = bt::Ref<bt::Collider>(object("/Parked/Body/Collider").getComponent<bt::Collider>());
    component<CarDamage>("/Own").onCollisionEnter(crash);
    EXPECT_FLOAT_EQ(health("/Own")->Health, 680.0f);
    EXPECT_FLOAT_EQ(component<CarDamage>("/Own").health, 680.0f);
}

// A blast pushes the bodies around it once each, wherever their colliders sit below them.
using ExplosionTest = bt::test::SceneFixture;

TEST_F(ExplosionTest, PushesEveryMovableBodyInItsSphereOnce)
{
    // Gravity is off for the bodies that can move, so the velocities come from the blast alone.
    // Car has one body but two colliders, a solid box two levels down and a trigger one level
    // down, and a push for each collider would add up.
    load(R"({"objects": [
        {"name": "Ball", "position": [2, 0, 0], "components": [{"type": "RigidBody", "mass": 1000, "useGravity": false},
           {"type": "SphereCollider", "radius": 0.5}]},
        {"name": "Car", "position": [-3, 0, 0], "components": [{"type": "RigidBody", "mass": 1300, "useGravity": false}],
         "children": [{"name": "Body", "children": [{"name": "Collider", "components": [{"type": "BoxCollider", "size": [2, 1.2, 4.5]}]}]},
                      {"name": "Sensor", "components": [{"type": "BoxCollider", "isTrigger": true}]}]},
        {"name": "Parked", "position": [0, 0, 3], "components": [{"type": "RigidBody", "isKinematic": true},
           {"type": "BoxCollider"}]},
        {"name": "Wall", "position": [0, 0, -3], "components": [{"type": "BoxCollider"}]},
        {"name": "Far", "position": [30, 0, 0], "components": [{"type": "RigidBody", "useGravity": false},
           {"type": "SphereCollider"}]},
        {"name": "Blast", "components": [{"type": "Explosion", "explosionForce": 300000, "explosionRadius": 10,
           "explosionPoint": "/Blast"}]}]})");
    // The blast goes off by itself within these frames; nothing has called Explode() yet.
    step(3);
    const bt::Vec3 car = component<bt::RigidBody>("/Car").velocity();
    EXPECT_LT(car.x, -1.0f) << "pushed away from the centre";
    EXPECT_GT(car.y, 0.5f) << "and lifted";
    EXPECT_LT(bt::math::length(car), 6.0f) << "once, not once per collider";
    EXPECT_GT(component<bt::RigidBody>("/Ball").velocity().x, 2.0f);
    // An exact zero is fair here: 30 m is far outside the radius of 10, and no other force acts on
    // it.
    EXPECT_EQ(component<bt::RigidBody>("/Far").velocity(), bt::Vec3(0.0f));
    // A second blast, set off by hand for its return value. It counts bodies, not colliders, so
    // Ball and Car make 2.
    EXPECT_EQ(component<Explosion>("/Blast").Explode(), 2) << "the kinematic, the static and the far stay";
}

// The wreck's blast as the city has it: a car beside it rolls away at a few metres per second, while
// a person or a bone is knocked at walking-to-running pace, less the further away, never flung.
TEST_F(ExplosionTest, MovesACarAsBeforeButThrowsLightBodiesNoFasterThanAPerson)
{
    // The masses run from 5 to 1300 kg under one force. Without a cap, equal force would speed up
    // the head 1300 / 5 = 260 times as much as the car.
    load(R"({"objects": [
        {"name": "Car", "position": [-1.5, 0, 0], "components": [{"type": "RigidBody", "mass": 1300, "useGravity": false},
           {"type": "BoxCollider", "size": [2, 1.2, 4.5]}]},
        {"name": "Player", "position": [0, 0, 3], "components": [{"type": "RigidBody", "mass": 80, "useGravity": false},
           {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8}]},
        {"name": "Head", "position": [1, 0, 0], "components": [{"type": "RigidBody", "mass": 5, "useGravity": false},
           {"type": "SphereCollider", "radius": 0.13}]},
        {"name": "Onlooker", "position": [0, 0, -8], "components": [{"type": "RigidBody", "mass": 80, "useGravity": false},
           {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8}]},
        {"name": "Blast", "components": [{"type": "Explosion", "explosionForce": 300000, "explosionRadius": 9,
           "explosionPoint": "/Blast"}]}]})");
    step(2);
    // The length of the whole velocity, so the upward part counts towards the limits too.
    const auto speed = [&](const char* path) { return bt::math::length(component<bt::RigidBody>(path).velocity()); };
    EXPECT_GT(speed("/Car"), 3.0f);
    // The range has two ends on purpose: the cap for light bodies must not slow the car, and the
    // blast must not fling it.
    EXPECT_LT(speed("/Car"), 5.0f);
    EXPECT_GT(speed("/Player"), 2.0f) << "knocked over";
    EXPECT_LE(speed("/Player"), 4.1f) << "3 m from the blast: two thirds of the cap";
    EXPECT_LE(speed("/Head"), Explosion::MAX_THROW_SPEED);
    // The share of the cap falls with distance as 1 - d / 9: at 3 m it is two thirds, at 8 m only
    // one ninth.
    EXPECT_LT(speed("/Onlooker"), 1.0f) << "at 8 m of 9 it is a gust";
    EXPECT_GT(component<bt::RigidBody>("/Player").velocity().y, 0.5f) << "lifted off its feet";
}
} // namespace
} // namespace game::test
