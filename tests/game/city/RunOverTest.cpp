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
#include "tests/support/CarBoxes.h"

#include <gtest/gtest.h>
#include <iostream>
#include <limits>

namespace game
{
namespace
{
constexpr float TOWN_SPEED_KMH = 30.0f;
const bt::Vec3 LANE_START(1.75f, 0.0f, 40.0f); // the centre road's lane, heading +Z
const bt::Vec3 BESIDE_CAR(4.3f, 0.0f, 40.0f);
const bt::Vec3 CROSSING(2.45f, 0.0f, 88.0f); // on the far crossing, before the right headlamp

// How deep a point lies inside the box (negative: outside).
float depthInside(const test::CarBox& box, const bt::Vec3& p)
{
    float depth = std::numeric_limits<float>::max();
    for (size_t k = 0; k < 3; ++k)
    {
        depth = std::min(depth, box.half[static_cast<int>(k)] - std::abs(glm::dot(p - box.centre, box.axis[k])));
    }
    return depth;
}

// The player gets into the spawned car and holds the given speed down the lane into a pedestrian
// standing on the crossing, until the hit.
struct RunOverScene
{
    bt::World world;
    bt::SceneObject* car = nullptr;
    bt::ObjectRef walker;
    float speedAtHit = 0.0f;

    void driveInto(float kmh)
    {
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
        walker = pedestrian->ref();

        world.frame(1.0f / 60.0f);
        const GameController* controller = world.findPath("/GameController")->getComponent<GameController>();
        car = controller->player.get();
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

        // Hold the speed until the car reaches the pedestrian.
        const bt::VehicleController& drive = *car->getComponent<bt::VehicleController>();
        float lastSpeed = 0.0f;
        for (int frames = 0; frames < 60 * 20 && walker && walker->getComponent<AICharacterControl>(); ++frames)
        {
            bt::InputKit::setAxis("Vertical", drive.speedKmh() < kmh ? 1.0f : 0.0f);
            lastSpeed = drive.speedKmh();
            world.frame(1.0f / 60.0f);
            speedAtHit = lastSpeed;
        }
        bt::InputKit::setAxis("Vertical", 0.0f);
        ASSERT_TRUE(walker) << "a pedestrian killed lies for a while";
        EXPECT_EQ(walker->getComponent<AICharacterControl>(), nullptr) << "it died of the hit";
    }

    std::vector<bt::RigidBody*> bones() const
    {
        return walker->transform().find("Figure")->object().getComponentsInChildren<bt::RigidBody>();
    }
};

TEST(RunOver, ACarAtTownSpeedTurnsAStandingPedestrianIntoARagdollAndDrivesOn)
{
    RunOverScene scene;
    scene.driveInto(TOWN_SPEED_KMH);
    if (::testing::Test::HasFatalFailure())
    {
        return;
    }
    const bt::VehicleController& drive = *scene.car->getComponent<bt::VehicleController>();
    EXPECT_GT(scene.speedAtHit, TOWN_SPEED_KMH - 5.0f);
    for (bt::RigidBody* bone : scene.bones())
    {
        EXPECT_FALSE(bone->isKinematic()) << bone->object().name() << " falls as a ragdoll";
    }
    for (int f = 0; f < 30; ++f)
    {
        scene.world.frame(1.0f / 60.0f);
    }
    EXPECT_GT(drive.speedKmh(), 0.6f * scene.speedAtHit) << "a pedestrian is no wall: the car drives on";
    EXPECT_GT(scene.car->transform().position().z, CROSSING.z + 1.0f) << "past where it stood";
    EXPECT_LT(bt::math::angle(scene.car->transform().forward(), bt::Vec3(0, 0, 1)), 10.0f)
        << "not spun round by the hit";
    std::cout << "hit at " << scene.speedAtHit << " km/h, half a second later " << drive.speedKmh() << " km/h\n";
}

TEST(RunOver, AFastCarThrowsTheBodyAheadInsteadOfCarryingItsLimbsInsideTheBonnet)
{
    RunOverScene scene;
    scene.driveInto(70.0f);
    if (::testing::Test::HasFatalFailure())
    {
        return;
    }
    const bt::BoxCollider* body = nullptr;
    for (const bt::BoxCollider* box : scene.car->getComponentsInChildren<bt::BoxCollider>())
    {
        if (!box->isTrigger() && box->compareTag("VehicleCollider"))
        {
            body = box;
        }
    }
    ASSERT_NE(body, nullptr);
    // A bone may touch the bonnet in the frame of the hit; after that none is inside the car's body.
    int framesWithABoneInside = 0;
    for (int f = 0; f < 45; ++f)
    {
        scene.world.frame(1.0f / 60.0f);
        const test::CarBox box = test::boxOf(*body);
        bool inside = false;
        for (const bt::RigidBody* bone : scene.bones())
        {
            inside = inside || (f >= 2 && depthInside(box, bone->transform().position()) > 0.1f);
        }
        framesWithABoneInside += inside ? 1 : 0;
    }
    EXPECT_EQ(framesWithABoneInside, 0) << "limbs collide with the car, they do not ride inside it";
}
} // namespace
} // namespace game
