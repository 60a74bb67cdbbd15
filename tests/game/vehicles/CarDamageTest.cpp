/*
 * Drives car damage and blasts through small JSON scenes and checks the outcome after a counted
 * number of frames, at 60 to the second. The car tests share one scene. They hurt a car through
 * the CharacterHealth on its collider or through hit and crash messages, then read the result back
 * from CarDamage, the smoke and fire children, the root objects and the traffic pool. Cars only
 * take damage after their first second, so nearly every car test steps 65 frames before it touches
 * one. The blast tests load scenes of their own and compare the velocities that a single explosion
 * leaves on bodies of different mass and distance.
 */
#include "game/vehicles/CarDamage.h"

#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "game/common/GameEvents.h"
#include "game/flow/EnterExitCar.h"
#include "game/population/CreateAI.h"
#include "game/vehicles/CharacterHealth.h"
#include "game/vehicles/Explosion.h"
#include "kits/vehicle/VehicleCrash.h"
#include "tests/game/population/PopulationScene.h"

#include <gtest/gtest.h>

namespace game::test
{
namespace
{
// Three cars with wrecks: a traffic car, the player's own car and a parked one; the player on foot.
std::string car(const std::string& name, float x, bool traffic)
{
    // The smoke and fire paths are absolute, so a car has to be a root object with a name of its
    // own. The rigid body is kinematic and stays where it is put, and the tagged collider sits two
    // levels down, which is where the tests look for health. AIVehicle is the only difference
    // between a traffic car and the others.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0], "components": [
        {"type": "RigidBody", "isKinematic": true}, {"type": "CarDamage", "explodedCarTemplate": "wrecks/car", "smoke": "/)" +
           name + R"(/Smoke", "fire": "/)" + name + R"(/Fire"},
        {"type": "EnterExitCar"})" +
           (traffic ? R"(, {"type": "AIVehicle"})" : "") + R"(],
      "children": [{"name": "Body", "children": [
        {"name": "Collider", "tag": "VehicleCollider", "components": [{"type": "BoxCollider", "size": [2, 1.2, 4.5]}]}]},
        {"name": "Smoke", "active": false}, {"name": "Fire", "active": false}]})";
}

// Health and wrecks are looked up anew at each call, because both come into being while a test
// runs.
class CarDamageTest : public PopulationScene
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, then the wrecks folder is made ahead of the template
        // written into it. The process id in the path keeps test processes running side by side
        // out of each other's files.
        PopulationScene::SetUp();
        std::filesystem::create_directories(::testing::TempDir() + "/bt_population_" + std::to_string(::getpid()) +
                                            "/templates/wrecks");
        // The file path answers to the "wrecks/car" each car names as its template, and the object
        // name "Wreck" is what wrecks() searches for. Change either one together with its partner.
        write("templates/wrecks/car.json", R"({"name": "Wreck"})");
        load(R"({"objects": [
            {"name": "GameController", "components": [{"type": "GameController", "player": "/Own"}]},
            {"name": "Spawner", "components": [{"type": "CreateAI"}]},
            {"name": "Player", "tag": "Player", "position": [0, 0, -20],
             "components": [{"type": "RigidBody"}, {"type": "CapsuleCollider"}, {"type": "CharacterHealth"}]},
            )" +
             car("Traffic", 0, true) + "," + car("Own", 10, false) + "," + car("Parked", 20, false) + "]}");
        // This frame counts towards the first second: a test that steps 65 more stands at frame
        // 66, just past the 60 that the cars wait.
        step();
    }
    // Gives null until the car has set itself up, as the first test checks. The other tests use
    // the result unchecked, so they must let the first second pass before calling it.
    CharacterHealth* health(const std::string& carPath)
    {
        return object(carPath + "/Body/Collider").getComponent<CharacterHealth>();
    }
    // Looks at root objects only and leaves out those already marked for destruction. The order of
    // the roots is kept, and the pooling test relies on it when it takes the last entry as the
    // newest wreck.
    std::vector<bt::SceneObject*> wrecks()
    {
        std::vector<bt::SceneObject*> out;
        for (bt::SceneObject* root : world->roots())
        {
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
    // 5000 is five times a car's full health, so a hit that was wrongly counted or saved up for
    // later would show in the 1000 expected below.
    bt::sendMessage(object("/Traffic/Body/Collider"), bt::ON_HIT_MESSAGE, bt::HitRecord{{}, {}, 5000.0f, {}});
    // 31 frames have run with the one from SetUp, about half a second. The 35 that follow make 66
    // and carry the car over the one-second mark.
    step(30);
    EXPECT_TRUE(object("/Traffic").activeSelf());
    EXPECT_FALSE(component<CarDamage>("/Traffic").init);
    step(35);
    ASSERT_NE(health("/Traffic"), nullptr);
    EXPECT_TRUE(health("/Traffic")->isCar());
    EXPECT_FLOAT_EQ(health("/Traffic")->Health, 1000.0f);
    EXPECT_FLOAT_EQ(component<CarDamage>("/Traffic").health, 1000.0f);
}

TEST_F(CarDamageTest, ACarAtZeroBurnsForAFewSecondsThenBecomesAWreckAndOnlyATrafficCarIsPooled)
{
    step(65);
    const std::pair<const char*, bool> cases[] = {{"/Traffic", true}, {"/Own", false}, {"/Parked", false}};
    // Held by reference, so cars added to the pool during the loop are seen by the search below.
    std::vector<bt::ObjectRef>& pool = spawner().availableVehicleList;
    // The burn time is turned into frames and rounded, so the checks can be placed just before and
    // just after the blast.
    const int burning = static_cast<int>(std::lround(component<CarDamage>("/Traffic").burnTime * 60.0f));
    for (const auto& [path, pooled] : cases)
    {
        // Wrecks of the earlier cases stay in the world, so each case expects one more than it
        // started with.
        const size_t wrecksBefore = wrecks().size();
        // 999 of 1000 leaves a single point: the car must still be in play, and the next hit of 1
        // brings it to exactly zero.
        health(path)->Deal(999.0f);
        step();
        EXPECT_TRUE(object(path).activeSelf()) << path;
        health(path)->Deal(1.0f);
        // Stops ten frames short of the blast. The 12 frames further down end two frames past it,
        // which leaves a little room for the frame in which the burn starts and ends.
        step(burning - 10);
        EXPECT_TRUE(object(path).activeSelf()) << path << " burns first: time to get out";
        EXPECT_TRUE(component<CarDamage>(path).isBurning()) << path;
        EXPECT_TRUE(object(path + std::string("/Fire")).activeSelf()) << path;
        step(12);
        EXPECT_FALSE(object(path).activeSelf()) << path;
        ASSERT_EQ(wrecks().size(), wrecksBefore + 1) << path;
        // A switched-off car keeps its transform, so its place can still be compared with that of
        // the wreck.
        EXPECT_EQ(wrecks().back()->transform().position(), object(path).transform().position()) << path;
        const bool inPool =
            std::any_of(pool.begin(), pool.end(), [&](const bt::ObjectRef& r) { return r.get() == &object(path); });
        EXPECT_EQ(inPool, pooled) << path;
    }
    // Taken again from the pool, the traffic car is repaired, neither smokes nor burns, and does not blow up again.
    object("/Traffic").setActive(true);
    // The car was at zero when it was pooled. Full health here shows that being switched on again
    // is enough to restore it, with no call from the test.
    step(5);
    EXPECT_TRUE(object("/Traffic").activeSelf());
    EXPECT_FLOAT_EQ(component<CarDamage>("/Traffic").health, 1000.0f);
    EXPECT_FALSE(component<CarDamage>("/Traffic").isBurning());
    EXPECT_FALSE(object("/Traffic/Smoke").activeSelf());
    EXPECT_FALSE(object("/Traffic/Fire").activeSelf());
}

TEST_F(CarDamageTest, ADamagedCarSmokesBelowHalfItsHealthAndBurnsBelowAQuarter)
{
    step(65);
    // The stages must go downwards, since the loop can only take health away. With 1000 as full
    // health the limits are 500 for smoke and 250 for fire: 600 shows neither, 450 smoke alone,
    // 200 both.
    const struct
    {
        float health;
        bool smoke;
        bool fire;
    } stages[] = {{1000.0f, false, false}, {600.0f, false, false}, {450.0f, true, false}, {200.0f, true, true}};
    for (const auto& stage : stages)
    {
        // Deals the difference to the wanted level: 0, then 400, 150 and 250.
        health("/Own")->Deal(health("/Own")->Health - stage.health);
        step();
        EXPECT_EQ(object("/Own/Smoke").activeSelf(), stage.smoke) << stage.health;
        EXPECT_EQ(object("/Own/Fire").activeSelf(), stage.fire) << stage.health;
    }
}

TEST_F(CarDamageTest, APlayerWhoGetsOutOfABurningCarLivesOneWhoStaysIsThrownOutAndKilled)
{
    step(65);
    // Getting out comes first because that player lives on into the second round. Each round uses
    // its own car, as the first one has blown up by then.
    for (const bool staysIn : {false, true})
    {
        SCOPED_TRACE(staysIn ? "stays in" : "gets out");
        const char* path = staysIn ? "/Traffic" : "/Own";
        EnterExitCar& entry = component<EnterExitCar>(path);
        bt::SceneObject& player = object("/Player");
        CharacterHealth& life = *player.getComponent<CharacterHealth>();
        // Both rounds start from the same health, whatever the round before has cost.
        life.Health = 100.0f;
        entry.player = player.ref();
        entry.GetIn();
        entry.opened = true;
        ASSERT_EQ(player.transform().parent(), &object(path).transform());

        health(path)->Deal(1000.0f);
        // One second into the burn. This holds only while burnTime is longer than that.
        step(60);
        EXPECT_TRUE(object(path).activeSelf()) << "burning";
        EXPECT_EQ(player.transform().parent(), &object(path).transform()) << "nobody is thrown out before the blast";
        if (!staysIn)
        {
            entry.GetOut();
        }
        // A whole burn time on top of the second already spent, so the blast lies well behind when
        // the checks run.
        step(static_cast<int>(component<CarDamage>(path).burnTime * 60.0f));
        EXPECT_FALSE(object(path).activeSelf());
        EXPECT_EQ(player.transform().parent(), nullptr);
        // A player still parented to the car would be inactive in the hierarchy along with it, so
        // this fails if the car is switched off before the player is detached.
        EXPECT_TRUE(player.activeInHierarchy()) << "never switched off with the car";
        EXPECT_EQ(life.Health <= 0.0f, staysIn);
        EXPECT_FALSE(entry.isPlayerIn);
    }
}

TEST_F(CarDamageTest, WithoutAWreckTheCarStaysInPlayAtZero)
{
    step(65);
    component<CarDamage>("/Traffic").explodedCarTemplate = {};
    // More than the car has: the health read below must stop at 0 and not go to -500.
    health("/Traffic")->Deal(1500.0f);
    step(static_cast<int>(component<CarDamage>("/Traffic").burnTime * 60.0f) + 3);
    EXPECT_TRUE(object("/Traffic").activeSelf());
    EXPECT_FLOAT_EQ(component<CarDamage>("/Traffic").health, 0.0f);
    EXPECT_TRUE(wrecks().empty());
}

TEST_F(CarDamageTest, ACrashCostsHealthByItsClosingSpeedOnceAndTellsTheGame)
{
    // Each m/s above 5 costs 25 points, and slower contacts cost nothing: 6 gives 25, 13.9 gives
    // 8.9 * 25 = 222.5, 29 gives 24 * 25 = 600.
    const std::pair<float, float> speeds[] = {
        {3.0f, 0.0f}, {5.0f, 0.0f}, {6.0f, 25.0f}, {13.9f, 222.5f}, {29.0f, 600.0f}};
    for (const auto& [speed, damage] : speeds)
    {
        EXPECT_FLOAT_EQ(CarDamage::crashDamage(speed), damage) << speed;
    }
    step(65);
    std::vector<float> told;
    GameEvents::of(*world).listen<CarCrashed>(component<CarDamage>("/Own"),
                                              [&](CarCrashed& e)
                                              {
                                                  EXPECT_EQ(&e.car, &object("/Own"));
                                                  told.push_back(e.strength);
                                              });
    // A crash at 13 m/s, then a second collider of the same impact a little harder: it costs
    // what the harder contact costs alone, not both.
    bt::VehicleImpact first{13.0f, 0.0f, 0.5f, 0.5f, {}, {0, 0, -1}, {}};
    // (13 - 5) * 25 = 200 leaves 800. No frame is stepped before the check, so the message must
    // take effect inside the call.
    bt::sendMessage(object("/Own"), bt::ON_CRASH_MESSAGE, first);
    EXPECT_FLOAT_EQ(health("/Own")->Health, 800.0f);
    // The second number is the speed already charged for this impact. 15 m/s costs 250 and 13 m/s
    // has cost 200, so only 50 more comes off. The strength works alike: 0.6 in all, 0.1 of it
    // new.
    bt::VehicleImpact harder{15.0f, 13.0f, 0.6f, 0.1f, {}, {0, 0, -1}, {}};
    bt::sendMessage(object("/Own"), bt::ON_CRASH_MESSAGE, harder);
    EXPECT_FLOAT_EQ(health("/Own")->Health, 750.0f);
    EXPECT_FLOAT_EQ(component<CarDamage>("/Own").health, 750.0f);
    EXPECT_EQ(told, (std::vector<float>{0.5f, 0.1f})) << "the shake adds up to the crash's strength";
}

// A blast pushes the bodies around it once each, wherever their colliders sit below them.
using ExplosionTest = bt::test::SceneFixture;

TEST_F(ExplosionTest, PushesEveryMovableBodyInItsSphereOnce)
{
    load(R"({"objects": [
        {"name": "Ball", "position": [2, 0, 0], "components": [{"type": "RigidBody", "mass": 1000, "useGravity": false},
           {"type": "SphereCollider", "radius": 0.5}]},
        {"name": "Car", "position": [-3, 0, 0], "components": [{"type": "RigidBody", "mass": 1300, "useGravity": false}],
         "children": [{"name": "Body", "children": [{"name": "Collider", "components": [{"type": "BoxCollider", "size": [2, 1.2, 4.5]}]}]},
                      {"name": "Bumper", "position": [0, 0, 2.5], "components": [{"type": "BoxCollider", "size": [2, 0.5, 0.5]}]},
                      {"name": "Sensor", "components": [{"type": "BoxCollider", "isTrigger": true}]}]},
        {"name": "Parked", "position": [0, 0, 3], "components": [{"type": "RigidBody", "isKinematic": true},
           {"type": "BoxCollider"}]},
        {"name": "Wall", "position": [0, 0, -3], "components": [{"type": "BoxCollider"}]},
        {"name": "Far", "position": [30, 0, 0], "components": [{"type": "RigidBody", "useGravity": false},
           {"type": "SphereCollider"}]},
        {"name": "Blast", "components": [{"type": "Explosion", "explosionForce": 300000, "explosionRadius": 10,
           "explosionPoint": "/Blast"}]}]})");
    const bt::RigidBody& carBody = component<bt::RigidBody>("/Car");
    // Worked out before the first step, while the car is at rest in its starting place, to give
    // the velocity one push should leave.
    const bt::Vec3 once =
        component<Explosion>("/Blast").Push(carBody.mass(), carBody.worldCenterOfMass(), bt::Vec3(0.0f));
    step(3);
    const bt::Vec3 car = carBody.velocity();
    EXPECT_LT(car.x, -1.0f) << "pushed away from the centre";
    EXPECT_GT(car.y, 0.5f) << "and lifted";
    // Three colliders of the car lie in the sphere (body, bumper, sensor): the body moves as if pushed once.
    EXPECT_NEAR(bt::math::length(car), bt::math::length(once), 0.05f) << "once, not once per collider";
    EXPECT_GT(component<bt::RigidBody>("/Ball").velocity().x, 2.0f);
    EXPECT_EQ(component<bt::RigidBody>("/Far").velocity(), bt::Vec3(0.0f));
    // Sets off a second blast, so it has to come after the velocity checks. The result counts
    // bodies, not colliders: the ball and the car.
    EXPECT_EQ(component<Explosion>("/Blast").Explode(), 2) << "the kinematic, the static and the far stay";
}

// The wreck's blast as the city has it: a car beside it rolls away at a few metres per second, while
// a person or a bone is knocked at walking-to-running pace, less the further away, never flung.
TEST_F(ExplosionTest, MovesACarAsBeforeButThrowsLightBodiesNoFasterThanAPerson)
{
    // Gravity is off for every body, so the speeds read below come from the blast alone. The
    // distances set the share of the cap a light body may reach: 1 - 3/9 = 2/3 for the player, 1 -
    // 8/9 = 1/9 for the onlooker.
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
    const auto speed = [&](const char* path) { return bt::math::length(component<bt::RigidBody>(path).velocity()); };
    EXPECT_GT(speed("/Car"), 3.0f);
    EXPECT_LT(speed("/Car"), 5.0f);
    EXPECT_GT(speed("/Player"), 2.0f) << "knocked over";
    EXPECT_LE(speed("/Player"), 4.1f) << "3 m from the blast: two thirds of the cap";
    // The lightest and nearest body is held to the full cap, with no allowance for distance.
    EXPECT_LE(speed("/Head"), Explosion::MAX_THROW_SPEED);
    EXPECT_LT(speed("/Onlooker"), 1.0f) << "at 8 m of 9 it is a gust";
    EXPECT_GT(component<bt::RigidBody>("/Player").velocity().y, 0.5f) << "lifted off its feet";
}
} // namespace
} // namespace game::test
