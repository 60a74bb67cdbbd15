// Crashes and bodies in the city itself, as a player meets them: the player sits in the spawned car
// and drives it into a house, along a house, out of the car at speed, or lets it burn out.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Particles.h"
#include "game/common/GameEvents.h"
#include "game/flow/EnterExitCar.h"
#include "game/flow/GameController.h"
#include "game/population/CreateAI.h"
#include "game/vehicles/CarDamage.h"
#include "game/vehicles/CharacterHealth.h"
#include "kits/input/InputKit.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleCrash.h"
#include "tests/game/city/CityScene.h"

#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace game
{
namespace
{
constexpr float DT = 1.0f / 60.0f;
// The house on the corner east of the centre road: its west wall runs along x = 14.05 from z = 16.9
// to z = 41.1, behind the sidewalk.
constexpr float WALL_X = 14.05f;

// The city with the player in the spawned car, which stands at `at` facing `yaw` degrees.
class CityCrash : public ::testing::Test
{
protected:
    void SetUp() override { restart(); }
    void restart()
    {
        crashes.clear();
        world.reset();
        world = std::make_unique<bt::World>();
        ASSERT_TRUE(test::loadCityWithoutSquads(*world));
        // Nobody on the sidewalk the car is driven along: a crowd is run over, not crashed into.
        world->findPath("/Player")->getComponent<CreateAI>()->createHumans = false;
    }

    void getIn(const bt::Vec3& at, float yaw)
    {
        world->findPath("/SpawnPoint")->transform().setPositionAndRotation(at, bt::math::fromEuler(0, yaw, 0));
        player = world->findPath("/Player");
        ASSERT_NE(player, nullptr);
        player->transform().setPosition(at + bt::Vec3(0, 0, -6));
        frames(1);
        car = world->findPath("/GameController")->getComponent<GameController>()->player.get();
        ASSERT_NE(car, nullptr);
        frames(70); // the car fits its health after a second
        // What the player's get-in press does when facing the car.
        bt::sendMessage(*car, "Act2", bt::ObjectRef(world->findPath("/Player/Body")), bt::Receiver::Optional);
        bt::sendMessage(*car, "Act", player->ref(), bt::Receiver::Optional);
        frames(1);
        ASSERT_TRUE(car->getComponent<EnterExitCar>()->isPlayerIn);
        GameEvents::of(*world).listen<CarCrashed>(*car->getComponent<CarDamage>(),
                                                  [this](CarCrashed& e) { crashes.push_back(e.strength); });
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            world->frame(DT);
        }
    }
    // Puts the car at `at` facing `yaw`, already rolling at `kmh` with the throttle held to keep it.
    void launch(const bt::Vec3& at, float yaw, float kmh)
    {
        car->transform().setPositionAndRotation(at, bt::math::fromEuler(0, yaw, 0));
        frames(1);
        body().setVelocity(car->transform().forward() * (kmh / 3.6f));
        bt::InputKit::setAxis("Vertical", 1.0f);
    }
    bt::RigidBody& body() { return *car->getComponent<bt::RigidBody>(); }
    float speed() { return car->getComponent<bt::VehicleController>()->speedKmh(); }
    CarDamage& damage() { return *car->getComponent<CarDamage>(); }
    int crashCount() { return car->getComponent<bt::VehicleCrash>()->crashCount(); }
    bt::CombatCharacter& character() { return *player->getComponent<bt::CombatCharacter>(); }
    bt::Transform& torso() { return *player->transform().findDeep("Torso"); }
    // Hot sparks in the air around a point.
    int sparksNear(const bt::Vec3& at)
    {
        int n = 0;
        for (const bt::Particle& p : world->system<bt::ParticleSystem>().particles())
        {
            n += p.additive && glm::distance(p.position, at) < 4.0f ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<bt::World> world;
    bt::SceneObject* car = nullptr;
    bt::SceneObject* player = nullptr;
    std::vector<float> crashes; // the strength each CarCrashed event added
};

TEST_F(CityCrash, ThreeHeadOnHitsOfAHouseAtTownSpeedLeaveTheCarSmokingButAliveEachEndingBelow10Kmh)
{
    getIn(bt::Vec3(-10, 0.15f, 24), 90.0f);
    for (int hit = 1; hit <= 3; ++hit)
    {
        SCOPED_TRACE(hit);
        crashes.clear();
        const int before = crashCount();
        launch(bt::Vec3(-2, 0.2f, 24), 90.0f, 50.0f);
        int sparks = 0;
        while (car->transform().position().x < WALL_X - 2.5f && sparks == 0)
        {
            bt::InputKit::setAxis("Vertical", speed() < 50.0f ? 1.0f : 0.0f);
            frames(1);
        }
        for (int f = 0; f < 20; ++f)
        {
            frames(1);
            sparks = std::max(sparks, sparksNear(car->transform().position()));
        }
        bt::InputKit::setAxis("Vertical", 0.0f); // off the throttle after the hit
        frames(60);
        EXPECT_LT(speed(), 10.0f);
        EXPECT_EQ(crashCount(), before + 1) << "one impact, one crash";
        ASSERT_FALSE(crashes.empty()) << "the crash is told to the game (the camera shakes by it)";
        float shake = 0.0f;
        for (const float s : crashes)
        {
            shake += s;
        }
        EXPECT_NEAR(shake, car->getComponent<bt::VehicleCrash>()->lastStrength(), 1e-4f) << "shaken once by the impact";
        EXPECT_GT(sparks, 4) << "sparks fly from the bonnet";
        EXPECT_TRUE(car->activeSelf());
        EXPECT_GT(damage().health, 0.0f);
        EXPECT_FALSE(damage().isBurning());
    }
    EXPECT_TRUE(damage().smoke->activeSelf()) << "below half its health after three hard knocks";
    EXPECT_FALSE(damage().fire->activeSelf());
    EXPECT_GT(player->getComponent<CharacterHealth>()->Health, 0.0f);
}

TEST_F(CityCrash, GrazingAHouseAtSpeedCostsSpeedButLittleOfTheCar)
{
    getIn(bt::Vec3(-10, 0.15f, 24), 90.0f);
    // At 10 degrees toward the wall, the right side meets it about 12 m on.
    launch(bt::Vec3(WALL_X - 2.45f, 0.3f, 13.0f), 10.0f, 112.0f);
    int contact = -1;
    for (int f = 0; f < 60 && contact < 0; ++f)
    {
        frames(1);
        contact = crashCount() > 0 ? f : -1;
    }
    ASSERT_GE(contact, 0) << "it reached the wall";
    frames(15);
    EXPECT_LT(speed(), 95.0f) << "a scrape slows the car";
    EXPECT_GT(speed(), 60.0f) << "but it is no head-on hit";
    EXPECT_GT(damage().health, 850.0f);
    EXPECT_EQ(crashCount(), 1);
}

TEST_F(CityCrash, ACarWreckedByACrashBurnsForAFewSecondsAndThePlayerLeftInsideLiesBesideTheWreck)
{
    getIn(bt::Vec3(-10, 0.15f, 24), 90.0f);
    car->transform().findDeep("Collider")->object().getComponent<CharacterHealth>()->Deal(800.0f);
    launch(bt::Vec3(-2, 0.2f, 24), 90.0f, 100.0f);
    int frame = 0;
    for (; frame < 120 && !damage().isBurning(); ++frame)
    {
        frames(1);
    }
    ASSERT_TRUE(damage().isBurning()) << "the crash took the last of its health";
    bt::InputKit::setAxis("Vertical", 0.0f);
    const int burnFrames = static_cast<int>(damage().burnTime / DT);
    frames(burnFrames - 30);
    EXPECT_TRUE(car->activeSelf()) << "a few seconds to get out";
    EXPECT_TRUE(damage().fire->activeSelf());
    EXPECT_EQ(player->transform().parent(), &car->transform());
    const bt::Vec3 wreck = car->transform().position();
    frames(60);
    ASSERT_FALSE(car->activeSelf()) << "then it blows up";
    EXPECT_FALSE(character().isAlive());
    frames(180);
    const bt::Vec3 lies = torso().position();
    std::cout << "wreck at " << wreck.x << "," << wreck.z << "; the body lies at " << lies.x << "," << lies.y << ","
              << lies.z << ", feet " << player->transform().position().y << "\n";
    EXPECT_LT(lies.y, 0.6f) << "on the ground";
    EXPECT_LT(std::abs(torso().up().y), 0.6f) << "lying, not upright";
    EXPECT_GT(std::hypot(lies.x - wreck.x, lies.z - wreck.z), 1.2f) << "beside the wreck, not in it";
    EXPECT_LT(player->transform().position().y, 0.6f) << "nothing of the player is left on the wreck's roof";
}

// Out of a car at speed: the body flies on with the car's velocity, tumbling and sliding to a stop
// well away from where it left the car, whether the fall is survived or not.
TEST_F(CityCrash, BailingOutAtSpeedThrowsTheBodyOnWithTheCar)
{
    for (const float kmh : {100.0f, 140.0f})
    {
        SCOPED_TRACE(kmh);
        restart();
        getIn(bt::Vec3(1.75f, 0.15f, -270), 0.0f);
        frames(70); // a press within a second of getting in does not take the player out
        launch(bt::Vec3(1.75f, 0.2f, -270), 0.0f, kmh);
        frames(3);
        const bt::Vec3 left = car->transform().position();
        bt::InputKit::setAxis("Vertical", 0.0f);
        bt::InputKit::pressButton("InOutCar");
        frames(1);
        ASSERT_EQ(player->transform().parent(), nullptr);
        ASSERT_TRUE(character().isRagdoll());
        const bt::Quat start = torso().rotation();
        float tumble = 0.0f;
        for (int f = 0; f < 180; ++f)
        {
            frames(1);
            tumble = std::max(tumble, bt::math::angleBetween(start, torso().rotation()));
        }
        const float ahead = torso().position().z - left.z;
        std::cout << kmh << " km/h: the body came to rest " << ahead << " m on, tumbling " << tumble << " degrees\n";
        EXPECT_GT(ahead, 10.0f) << "carried on with the car's speed";
        EXPECT_LT(ahead, 60.0f) << "and stopped by the road";
        EXPECT_GT(tumble, 60.0f);
        const bool survives = kmh <= 100.0f;
        EXPECT_EQ(character().isAlive(), survives) << "hurt by the speed";
        // The survivor is up again where the body came to rest; the dead lie there.
        EXPECT_EQ(character().isRagdoll(), !survives);
        EXPECT_GT(player->transform().position().z - left.z, survives ? 10.0f : -100.0f);
        EXPECT_LT(torso().position().y, survives ? 1.5f : 0.6f);
    }
}
} // namespace
} // namespace game
