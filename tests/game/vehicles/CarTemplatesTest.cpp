/*
 * Spawns three car templates and the player template over a flat ground and checks them in stages:
 * the object tree and its components right after instantiation, the pose once physics has settled,
 * and then whole drives steered by input or by direct controller calls. Objects come in through
 * spawn, which turns a template name into a live object or ends the test. Simulated time passes in
 * step, so a test sets input or state first, steps, and then reads positions. Layers and shared
 * materials are static state that outlives a scene, so the fixture's destructor clears them.
 */
#include "engine/content/SceneManager.h"
#include "engine/content/Template.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/BasicFunctions.h"
#include "game/flow/EnterExitCar.h"
#include "game/vehicles/CarColor.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/CharacterHealth.h"
#include "kits/input/InputKit.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/spline/SplineMover.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleCrash.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
const char* const CARS[] = {"cars/hatch", "cars/sedan", "cars/pickup"};

class CarTemplatesTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        // The project's layers: a seated driver's bones never push their own car.
        std::vector<std::string> errors;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no car is judged
        // without the project's settings. The message asks for the first error only when there is
        // one, since front() on an empty vector is undefined.
        ASSERT_TRUE(bt::SceneManager::loadProject(errors)) << (errors.empty() ? "" : errors.front());
        bt::Templates::clearCache();
        // A unit box centred at y = -0.5 has its top face at y = 0, the height the tests below
        // measure the cars against.
        load(R"({"objects": [{"name": "Ground", "position": [0, -0.5, 0], "scale": [400, 1, 400],
                               "components": [{"type": "BoxCollider"}]}]})");
    }
    // This body runs before the base fixture's destructor. Without it the materials and layers of
    // one test would still be there for the next.
    ~CarTemplatesTest() override
    {
        bt::Material::clearShared();
        bt::Layers::reset();
    }

    // Returns a reference, so there is no null to hand back and the ASSERT macros, which need a
    // void function, cannot be used. A failed lookup is recorded with its error text, then the
    // throw ends the test before anything touches the missing object.
    bt::SceneObject& spawn(const std::string& name, bt::Vec3 at = bt::Vec3(0.0f))
    {
        std::string error;
        bt::TemplateRef t = bt::Templates::find(name, error);
        EXPECT_TRUE(t) << error;
        bt::SceneObject* o = t ? bt::instantiate(t, at, bt::Quat(1, 0, 0, 0)) : nullptr;
        if (!o)
        {
            throw std::runtime_error("cannot instantiate " + name);
        }
        return *o;
    }
};

TEST_F(CarTemplatesTest, EveryCarIsLaidOutAsTheGameExpects)
{
    for (const char* name : CARS)
    {
        bt::SceneObject& car = spawn(name);
        for (bool has : {car.getComponent<bt::VehicleController>() != nullptr, car.getComponent<bt::RigidBody>() != nullptr,
                         car.getComponent<CarComponents>() != nullptr, car.getComponent<CarColor>() != nullptr,
                         car.getComponent<bt::SplineMover>() != nullptr, car.getComponent<EnterExitCar>() != nullptr})
        {
            EXPECT_TRUE(has) << name;
        }
        // The box on the root must be the trigger ahead of the car; the body's own box is looked
        // up by its tag further down.
        const bt::BoxCollider* front = car.getComponent<bt::BoxCollider>();
        ASSERT_NE(front, nullptr) << name;
        EXPECT_TRUE(front->isTrigger()) << name;
        EXPECT_GT(front->center.z, 0.0f) << "the traffic trigger sits in front: " << name;

        bt::Transform* collider = BasicFunctions::GetTransformInChildsByTag(car.transform(), "VehicleCollider");
        ASSERT_NE(collider, nullptr) << name;
        // Guards the next line, which goes through parent() a second time.
        ASSERT_NE(collider->parent(), nullptr);
        // The chain is root, one object between, then the collider. Another level in a template
        // would break this even if the car still looked right.
        EXPECT_EQ(collider->parent()->parent(), &car.transform()) << "two levels below the root: " << name;
        EXPECT_NE(collider->object().getComponent<bt::BoxCollider>(), nullptr);

        const CarComponents& parts = *car.getComponent<CarComponents>();
        ASSERT_TRUE(parts.driver) << name;
        EXPECT_GE(parts.driver->getComponentsInChildren<bt::RigidBody>(true).size(), 5u) << "a ragdoll: " << name;
        EXPECT_TRUE(parts.sitPointDriver && parts.handleTriggerDriver) << name;

        const CarColor& paint = *car.getComponent<CarColor>();
        ASSERT_TRUE(paint.body) << name;
        EXPECT_FALSE(paint.parts.empty()) << name;
        EXPECT_GE(paint.colors.size(), 2u) << name;
        for (const auto& p : paint.parts)
        {
            // Addresses are compared, not colours: two equal but separate materials would fail,
            // because repainting one would leave the other as it was.
            EXPECT_EQ(&p->sharedMaterial(), &paint.body->sharedMaterial()) << "one paint for the whole car: " << name;
        }
        // The order of the wheels is fixed, not just their number: index 3 has to be the rear
        // right one.
        EXPECT_EQ(car.getComponent<bt::VehicleController>()->wheelTransforms()[3]->object().name(), "RearRightWheel");
        // The next car spawns at the same origin, so this one has to be gone at once and not at
        // some later point.
        bt::destroyNow(car);
    }
}

TEST_F(CarTemplatesTest, EveryCarSettlesOnItsWheelsAndSeatsItsDriverAfterASecond)
{
    float x = 0.0f;
    std::vector<bt::ObjectRef> cars;
    for (const char* name : CARS)
    {
        // Each car starts 5 cm above the ground and drops onto its wheels, 6 m from its neighbour
        // so that they don't touch.
        cars.push_back(spawn(name, bt::Vec3(x, 0.05f, 0)).ref());
        x += 6.0f;
    }
    // At 60 frames a second this is two seconds, well past the one second after which the driver
    // is expected in the seat.
    step(120);
    for (const bt::ObjectRef& car : cars)
    {
        const bt::Vec3 p = car->transform().position();
        // The car's origin lies at ground level when it rests, so a height near zero means that
        // the suspension neither collapsed nor threw the car up.
        EXPECT_NEAR(p.y, 0.0f, 0.15f) << car->name() << " rests on its suspension";
        EXPECT_LT(bt::math::angle(car->transform().up(), bt::math::up()), 3.0f) << car->name();
        const CarComponents& parts = *car->getComponent<CarComponents>();
        EXPECT_TRUE(parts.init && parts.driving) << car->name();
        EXPECT_TRUE(parts.driver->activeSelf()) << car->name();
        EXPECT_EQ(parts.driver->transform().parent(), &parts.sitPointDriver->transform()) << "still seated";
        // The driver sits under the roof: the top of the head stays inside the cabin.
        const bt::Transform* head = parts.driver->transform().find("Head/Mesh");
        const bt::Transform* cabin = car->transform().find("Body/Cabin");
        ASSERT_TRUE(head && cabin) << car->name();
        // The centre plus half the world height gives the top. For example, a head centred at 1.2
        // with a scale of 0.25 ends at 1.325, which passes under a roof at 1.35, where the limit
        // is 1.33.
        const float headTop = head->position().y + head->lossyScale().y * 0.5f;
        const bt::MeshRenderer* cabinLook = cabin->object().getComponent<bt::MeshRenderer>();
        ASSERT_TRUE(cabinLook) << car->name();
        bt::Vec3 cabinMin, cabinMax;
        // World bounds already include the height the car has settled at, so the roof and the head
        // are compared in the same space.
        cabinLook->worldBounds(cabinMin, cabinMax);
        const float roof = cabinMax.y;
        EXPECT_LT(headTop, roof - 0.02f) << car->name() << "'s driver's head pokes through the roof";
    }
}

TEST_F(CarTemplatesTest, ThePlayerWalksUpGetsInDrivesAwayAndGetsOutBesideTheCar)
{
    bt::SceneObject& car = spawn("cars/hatch", bt::Vec3(0, 0.05f, 0));
    bt::SceneObject& player = spawn("player", bt::Vec3(-2.8f, 0, 0));
    player.getComponent<bt::CombatCharacter>()->placeAt(bt::Vec3(-2.8f, 0, -0.3f));
    player.transform().setRotation(bt::math::fromEuler(0, 90, 0)); // facing the car's left side
    EXPECT_NE(player.getComponent<CharacterHealth>(), nullptr);
    // A second and a half, so the car has settled and its setup is over before the player asks to
    // get in.
    step(90);

    bt::InputKit::pressButton("InOutCar");
    // A press made by code counts from the next frame, so the player is in the car only after this
    // step.
    step();
    ASSERT_TRUE(car.getComponent<EnterExitCar>()->isPlayerIn);
    const bt::Vec3 parked = car.transform().position();
    // An axis set by code keeps its value until it is set again, so one call holds the throttle
    // through all 240 frames.
    bt::InputKit::setAxis("Vertical", 1.0f);
    step(240);
    // Brake to a stop (held longer, the gearbox would engage reverse).
    const bt::VehicleController& controller = *car.getComponent<bt::VehicleController>();
    bt::InputKit::setAxis("Vertical", -1.0f);
    // The frame limit, ten seconds, keeps a car that never slows down from hanging the test.
    // Leaving at 1 km/h releases the brake before reverse can engage.
    for (int frame = 0; frame < 600 && controller.speedKmh() > 1.0f; ++frame)
    {
        step();
    }
    bt::InputKit::setAxis("Vertical", 0.0f);
    step(30);
    const float driven = glm::distance(car.transform().position(), parked);
    EXPECT_GT(driven, 15.0f) << "four seconds of throttle";
    EXPECT_EQ(player.transform().parent(), &car.transform()) << "the player rides along";

    bt::InputKit::pressButton("InOutCar");
    step(30);
    EXPECT_EQ(player.transform().parent(), nullptr);
    // Built from the car's present axes, so it holds even if the car has turned on the way. With
    // the car at (0, 0, 40) and its right along +x, the point is (-1.5, 0, 40).
    const bt::Vec3 left = car.transform().position() - 1.5f * car.transform().right();
    bt::Vec3 offset = player.transform().position() - left;
    // Height is left out of the distance; the grounded check below covers it.
    offset.y = 0.0f;
    EXPECT_LT(bt::math::length(offset), 0.5f) << "standing beside the car's left side";
    EXPECT_TRUE(player.getComponent<bt::CombatCharacter>()->isGrounded());
}

TEST_F(CarTemplatesTest, AFastCarDrivenIntoATallWallStopsAtItInsteadOfClimbingIt)
{
    for (const char* name : CARS)
    {
        for (const float kmh : {120.0f, 190.0f})
        {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(kmh));
            // A wall 2.8 m high across the way, its face 30 m ahead of the car.
            bt::SceneObject& wall = world->createObject("Wall");
            // The wall is 1 m thick, so a centre at z = 30.5 puts its near face at 30. Half of 2.8
            // is 1.4, which stands it on the ground.
            wall.transform().setPosition(bt::Vec3(0, 1.4f, 30.5f));
            wall.addComponent<bt::BoxCollider>().size = bt::Vec3(30, 2.8f, 1);
            bt::SceneObject& car = spawn(name, bt::Vec3(0, 0.05f, 0));
            step(30);
            bt::VehicleController& controller = *car.getComponent<bt::VehicleController>();
            controller.setEnabled(true); // driven, as when the player sits in it
            controller.engineRunning = true;
            controller.drive(1.0f, 0.0f);
            step();
            ASSERT_TRUE(controller.isDriving());
            // The speed is given outright because 30 m is too short to reach it by throttle. 120
            // km/h is 33.3 m/s, so the car meets the wall in about 0.9 s, and the four seconds of
            // the loop leave time to see it climb.
            car.getComponent<bt::RigidBody>()->setVelocity(car.transform().forward() * (kmh / 3.6f));
            float highest = 0.0f;
            float crashStrength = 0.0f;
            for (int i = 0; i < 240; ++i)
            {
                step();
                highest = std::max(highest, car.transform().position().y);
                // The peaks are kept, since height and strength may both have dropped again by the
                // last frame.
                crashStrength = std::max(crashStrength, car.getComponent<bt::VehicleCrash>()->lastStrength());
            }
            EXPECT_LT(highest, 1.5f) << "the car went up the wall";
            EXPECT_LT(car.transform().position().z, 30.0f) << "it stays on its own side";
            // The crash is heard, louder the faster, and shakes the camera that follows the car.
            EXPECT_GT(crashStrength, kmh > 150.0f ? 0.95f : 0.5f);
            EXPECT_TRUE(car.getComponent<bt::AudioSource>() != nullptr);
            bt::destroyNow(car);
            bt::destroyNow(wall);
            // Car and wall are both removed and a frame passes, so the next round starts on empty
            // ground.
            step();
        }
    }
}
} // namespace
} // namespace game
