// The cameras pushed against the city's walls as a player pushes them: on foot, backing onto a
// shop's wall; in the car, reversing into it. Real scene, real templates, real physics.
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/cameras/ThirdPersonCamera.h"
#include "game/flow/EnterExitCar.h"
#include "game/flow/GameController.h"
#include "kits/input/InputKit.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/vehicle/VehicleCamera.h"
#include "kits/vehicle/VehicleController.h"
#include "tests/game/city/CityScene.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>

namespace game
{
namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr float SHOP_WALL_X = 14.05f; // the west face of the shop east of the start spot

void frames(bt::World& world, int n)
{
    for (int i = 0; i < n; ++i)
    {
        world.frame(DT);
    }
}

// Heading in degrees of a direction on the ground.
float headingOf(const bt::Vec3& v) { return std::atan2(v.x, v.z) * bt::math::RAD2DEG; }

TEST(CameraAtAWall, BackingOntoAShopWallOnFootTheCharacterFacesAwayAndStaysInThePictureOutsideTheCamera)
{
    bt::World world;
    ASSERT_TRUE(test::loadCityWithoutSquads(world));
    frames(world, 1);
    bt::SceneObject& player = *world.findPath("/Player");
    const bt::CombatCharacter& character = *player.getComponent<bt::CombatCharacter>();
    const bt::Camera* eye = bt::Camera::main(world).get();
    ASSERT_NE(eye, nullptr);
    ASSERT_NE(eye->getComponent<ThirdPersonCamera>(), nullptr) << "on foot behind the third-person camera";

    // Look west along the pavement, then hold S: backwards, toward the shop behind.
    bt::InputKit::setAxis("CnMouse X", -5.0f);
    frames(world, 20);
    bt::InputKit::setAxis("CnMouse X", 0.0f);
    frames(world, 10);
    bt::InputKit::setAxis("Vertical", -1.0f);
    float worstFacing = 180.0f;
    for (int f = 0; f < 300; ++f)
    {
        frames(world, 1);
        const float away = bt::math::deltaAngle(headingOf(eye->forward()), headingOf(player.transform().forward()));
        worstFacing = f > 30 ? std::min(worstFacing, 180.0f - std::abs(away)) : worstFacing;
    }
    bt::InputKit::setAxis("Vertical", 0.0f);
    EXPECT_GT(worstFacing, 170.0f) << "it backs up facing away from the camera, never toward it";
    const bt::Vec3 feet = character.position();
    ASSERT_GT(feet.x, SHOP_WALL_X - character.move.radius - 0.05f) << "its back is against the wall";

    // The camera is outside the body (a capsule), the head in the picture.
    const float radius = character.move.radius;
    const bt::Vec3 head = feet + bt::Vec3(0, character.currentHeight() - radius, 0);
    const bt::Vec3 at = eye->transform().position();
    const bt::Vec3 nearestOfBody(feet.x, std::clamp(at.y, feet.y + radius, head.y), feet.z);
    EXPECT_GT(glm::distance(at, nearestOfBody), radius + eye->nearClipPlane) << "camera " << at.x << ", " << at.y;
    EXPECT_LT(at.x, SHOP_WALL_X) << "and outside the wall";
    const bt::Vec3 seen = eye->worldToViewportPoint(head);
    EXPECT_GT(seen.z, 0.0f);
    EXPECT_TRUE(seen.x > 0.0f && seen.x < 1.0f && seen.y > 0.0f && seen.y < 1.0f)
        << "the head is in the picture at " << seen.x << ", " << seen.y;
    EXPECT_FALSE(eye->getComponent<ThirdPersonCamera>()->hidesFigure());
}
// The share of the picture the car fills: rays through a grid of the view whose first solid hit is
// a part of the car; all of it when the camera is inside the car's body (rays from there see nothing).
float shareOfViewFilledBy(const bt::Camera& eye, const bt::Transform& car)
{
    for (const bt::Ref<bt::Collider>& c : bt::Physics::overlapSphere(eye.transform().position(), eye.nearClipPlane))
    {
        if (c && !c->isTrigger() && c->transform().isChildOf(car))
        {
            return 1.0f;
        }
    }
    int filled = 0;
    int rays = 0;
    std::array<bt::RaycastHit, 32> hits;
    for (int row = 0; row < 9; ++row)
    {
        for (int column = 0; column < 16; ++column, ++rays)
        {
            const bt::Ray ray = eye.viewportPointToRay(bt::Vec2((column + 0.5f) / 16.0f, (row + 0.5f) / 9.0f));
            const int count = bt::Physics::raycastNonAlloc(ray.origin, ray.direction, hits, 200.0f);
            const bt::RaycastHit* first = nullptr;
            for (int i = 0; i < count; ++i)
            {
                const bt::RaycastHit& h = hits[static_cast<size_t>(i)];
                first = !h.isTrigger && h.object() && (!first || h.distance < first->distance) ? &h : first;
            }
            filled += first && first->object()->transform().isChildOf(car) ? 1 : 0;
        }
    }
    return static_cast<float>(filled) / static_cast<float>(rays);
}

TEST(CameraAtAWall, ReversingIntoAShopWallTheChaseCameraClimbsOverTheCarInsteadOfFillingTheViewWithIt)
{
    bt::World world;
    ASSERT_TRUE(test::loadCityWithoutSquads(world));
    // The car on the pavement facing west, its boot a metre from the shop's wall; the player gets in.
    world.findPath("/SpawnPoint")
        ->transform()
        .setPositionAndRotation(bt::Vec3(11.0f, 0.2f, 26.0f), bt::math::fromEuler(0, -90, 0));
    bt::SceneObject& player = *world.findPath("/Player");
    player.transform().setPosition(bt::Vec3(11.0f, 0.15f, 20.0f));
    frames(world, 1);
    bt::SceneObject* car = world.findPath("/GameController")->getComponent<GameController>()->player.get();
    ASSERT_NE(car, nullptr);
    frames(world, 70);
    bt::sendMessage(*car, "Act2", bt::ObjectRef(world.findPath("/Player/Body")), bt::Receiver::Optional);
    bt::sendMessage(*car, "Act", player.ref(), bt::Receiver::Optional);
    frames(world, 1);
    ASSERT_TRUE(car->getComponent<EnterExitCar>()->isPlayerIn);

    // Reverse into the wall and stay against it.
    bt::InputKit::setAxis("Vertical", -1.0f);
    frames(world, 120);
    bt::InputKit::setAxis("Vertical", 0.0f);
    frames(world, 60);
    const bt::Transform& carAt = car->transform();
    ASSERT_GT(carAt.position().x, 11.5f) << "it backed up toward the wall";
    const bt::VehicleCamera* chase = bt::VehicleCamera::instance().get();
    ASSERT_NE(chase, nullptr);
    const bt::Camera* eye = chase->getComponent<bt::Camera>();
    ASSERT_NE(eye, nullptr);
    EXPECT_LT(eye->transform().position().x, SHOP_WALL_X) << "in front of the wall";
    EXPECT_GT(eye->transform().position().y, carAt.position().y + 3.0f) << "up over the car";
    EXPECT_LT(shareOfViewFilledBy(*eye, carAt), 0.25f) << "the car does not fill the view";
}
} // namespace
} // namespace game
