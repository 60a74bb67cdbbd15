// A pedestrian run over in the city itself: the player gets into the spawned car, drives it down
// the centre road at town speed into a pedestrian standing on a crossing, and the pedestrian falls
// as a ragdoll while the car carries on. Real templates, real contacts, no synthetic collision.
#include "engine/content/Template.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/EnterExitCar.h"
#include "game/flow/GameController.h"
#include "game/population/AICharacterControl.h"
#include "kits/input/InputKit.h"
#include "kits/vehicle/VehicleController.h"
#include "tests/game/city/CityScene.h"

#include <gtest/gtest.h>
#include <iostream>

namespace game
{
namespace
{
constexpr float TOWN_SPEED_KMH = 30.0f;
const bt::Vec3 LANE_START(1.75f, 0.0f, 40.0f); // the centre road's lane, heading +Z
const bt::Vec3 BESIDE_CAR(4.3f, 0.0f, 40.0f);
const bt::Vec3 CROSSING(2.45f, 0.0f, 88.0f); // on the far crossing, before the right headlamp

TEST(RunOver, ACarAtTownSpeedTurnsAStandingPedestrianIntoARagdollAndDrivesOn)
{
    bt::World world;
    ASSERT_TRUE(test::loadCityWithoutSquads(world));
    // The car is spawned in the lane, the player beside it.
    world.findPath("/SpawnPoint")->transform().setPosition(LANE_START);
    bt::SceneObject* player = world.findPath("/Player");
    ASSERT_NE(player, nullptr);
    player->transform().setPosition(BESIDE_CAR);
    std::string error;
    bt::TemplateRef look = bt::Templates::find("people/walker_0", error);
    ASSERT_TRUE(look) << error;
    bt::SceneObject* pedestrian = bt::instantiate(look, CROSSING, bt::math::fromEuler(0, 180, 0));
    ASSERT_NE(pedestrian, nullptr);
    // It stands and waits: no wandering off the crossing before the car comes.
    pedestrian->getComponent<bt::NavAgent>()->setEnabled(false);
    const bt::ObjectRef walker = pedestrian->ref();

    world.frame(1.0f / 60.0f);
    const GameController* controller = world.findPath("/GameController")->getComponent<GameController>();
    bt::SceneObject* car = controller->player.get();
    ASSERT_NE(car, nullptr);
    bt::InputKit::setAxis("Horizontal", -1.0f); // step to the car's door
    for (int f = 0; f < 22; ++f)
    {
        world.frame(1.0f / 60.0f);
    }
    bt::InputKit::setAxis("Horizontal", 0.0f);
    for (int f = 0; f < 30; ++f)
    {
        world.frame(1.0f / 60.0f);
    }
    bt::InputKit::pressButton("InOutCar");
    world.frame(1.0f / 60.0f);
    ASSERT_TRUE(car->getComponent<EnterExitCar>()->isPlayerIn);

    // Hold town speed until the car reaches the pedestrian.
    const bt::VehicleController& drive = *car->getComponent<bt::VehicleController>();
    float speedAtHit = 0.0f;
    float lastSpeed = 0.0f;
    int frames = 0;
    for (; frames < 60 * 20 && walker && walker->getComponent<AICharacterControl>(); ++frames)
    {
        bt::InputKit::setAxis("Vertical", drive.speedKmh() < TOWN_SPEED_KMH ? 1.0f : 0.0f);
        lastSpeed = drive.speedKmh();
        world.frame(1.0f / 60.0f);
        speedAtHit = lastSpeed;
    }
    bt::InputKit::setAxis("Vertical", 0.0f);
    ASSERT_TRUE(walker) << "a pedestrian killed lies for ten seconds";
    EXPECT_EQ(walker->getComponent<AICharacterControl>(), nullptr) << "it died of the hit";
    EXPECT_GT(speedAtHit, TOWN_SPEED_KMH - 5.0f);
    for (bt::RigidBody* bone : walker->transform().find("Figure")->object().getComponentsInChildren<bt::RigidBody>())
    {
        EXPECT_FALSE(bone->isKinematic()) << bone->object().name() << " falls as a ragdoll";
    }
    for (int f = 0; f < 30; ++f)
    {
        world.frame(1.0f / 60.0f);
    }
    EXPECT_GT(drive.speedKmh(), 0.6f * speedAtHit) << "a pedestrian is no wall: the car drives on";
    EXPECT_GT(car->transform().position().z, CROSSING.z + 1.0f) << "past where it stood";
    EXPECT_LT(bt::math::angle(car->transform().forward(), bt::Vec3(0, 0, 1)), 10.0f) << "not spun round by the hit";
    std::cout << "hit at " << speedAtHit << " km/h, half a second later " << drive.speedKmh() << " km/h\n";
}
} // namespace
} // namespace game
