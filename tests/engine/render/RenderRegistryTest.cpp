/*
 * Checks that the main camera, the drawing cameras, the light, the fog and the sky are looked up
 * per world, and that lookups without a world follow whichever world is current. A Look puts one
 * of each kind into a world and keeps references to them, and expectLook compares the lookups with
 * those addresses. The test makes a second world beside the first, then destroys it and asks the
 * first again.
 */
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Fog.h"
#include "engine/render/Light.h"
#include "engine/render/Sky.h"

#include <gtest/gtest.h>
#include <memory>

namespace bt
{
namespace
{
// One of each kind the render registry keeps, on objects of its own.
struct Look
{
    explicit Look(World& world)
        : camera(world.createObject("Camera").addComponent<Camera>()),
          light(world.createObject("Sun").addComponent<Light>()), fog(world.createObject("Fog").addComponent<Fog>()),
          sky(world.createObject("Sky").addComponent<Sky>())
    {
    }
    Camera& camera;
    Light& light;
    Fog& fog;
    Sky& sky;
};

void expectLook(const World& world, const Look& look)
{
    EXPECT_EQ(Camera::main(world).get(), &look.camera);
    // Stops on a wrong size, since the next line indexes the first element.
    ASSERT_EQ(Camera::drawingCameras(world).size(), 1u);
    EXPECT_EQ(Camera::drawingCameras(world)[0], &look.camera);
    EXPECT_EQ(Light::active(world), &look.light);
    EXPECT_EQ(Fog::active(world), &look.fog);
    EXPECT_EQ(Sky::active(world), &look.sky);
}

TEST(RenderRegistryTest, EachWorldAnswersWithItsOwnCamerasLightsFogsAndSkies)
{
    World older;
    EXPECT_FALSE(Camera::main(older));
    EXPECT_EQ(Light::active(older), nullptr);
    const Look olderLook(older);
    // Held by pointer so that it can be destroyed while the older world lives on.
    auto newer = std::make_unique<World>();
    EXPECT_FALSE(Camera::main()) << "the newer world is current and has no camera yet";
    EXPECT_TRUE(Camera::drawingCameras().empty());
    EXPECT_EQ(Light::active(), nullptr);
    EXPECT_EQ(Fog::active(), nullptr);
    EXPECT_EQ(Sky::active(), nullptr);

    const Look newerLook(*newer);
    expectLook(*newer, newerLook);
    expectLook(older, olderLook);
    EXPECT_EQ(Camera::main().get(), &newerLook.camera) << "the accessors without a world ask the current one";
    EXPECT_EQ(Light::active(), &newerLook.light);

    newerLook.light.setEnabled(false);
    EXPECT_EQ(Light::active(*newer), nullptr) << "the older world's light does not stand in";
    // newerLook's references dangle from here on; only olderLook may still be read.
    newer.reset();
    EXPECT_EQ(Camera::main().get(), &olderLook.camera) << "the older world is current again";
    expectLook(older, olderLook);
}
} // namespace
} // namespace bt
