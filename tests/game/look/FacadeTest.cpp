/*
 * Builds houses from a size and a seed and checks the meshes as data: repeatable, within bounds,
 * made of whole triangles and cheap enough to draw in numbers. A house comes as a shell, details
 * and a simpler set of details for distance. Two tests call Facade::build directly. The last one
 * adds the component to an object and checks how those meshes end up in renderers and how the
 * occluder fits inside them.
 */
#include "game/look/Facade.h"
#include "engine/core/Core.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Occluder.h"

#include <gtest/gtest.h>

namespace bt
{
namespace
{
// The comparison is exact, with no tolerance, so only a build that repeats every number counts as
// the same.
bool sameMesh(const Mesh& a, const Mesh& b)
{
    return a.positions == b.positions && a.colors == b.colors && a.indices == b.indices;
}

// All three meshes are dereferenced, so a build has to supply each of them.
bool sameHouse(const Facade::Meshes& a, const Facade::Meshes& b)
{
    return sameMesh(*a.shell, *b.shell) && sameMesh(*a.details, *b.details) && sameMesh(*a.farDetails, *b.farDetails);
}

TEST(Facade, TheSameSeedBuildsTheSameHouseAndOtherSeedsVaryIt)
{
    const Vec3 size(14, 18, 12);
    const auto a = Facade::build(size, 7, 1, false, {0, 0, 0, 0});
    const auto b = Facade::build(size, 7, 1, false, {0, 0, 0, 0});
    EXPECT_TRUE(sameHouse(a, b));
    int different = 0;
    // Seeds 8 to 13 are six houses, and each must differ from seed 7 in at least one of the
    // meshes.
    for (int seed = 8; seed < 14; ++seed)
    {
        different += sameHouse(a, Facade::build(size, seed, 1, false, {0, 0, 0, 0})) ? 0 : 1;
    }
    EXPECT_EQ(different, 6);
}

TEST(Facade, AHouseStandsOnItsBaseWithinItsFootprintPlusTrimAndIsWholeTriangles)
{
    struct Case
    {
        Vec3 size;
        int front;
        bool shop;
    };
    // The four cases cover each front from 0 to 3, low and tall houses, and both with and without
    // a shop.
    for (const Case& c : {Case{{14, 18, 12}, 0, false}, Case{{8, 7, 9}, 2, false}, Case{{20, 30, 16}, 3, true},
                          Case{{16, 6, 14}, 1, true}})
    {
        const Facade::Meshes house = Facade::build(c.size, 3, c.front, c.shop, {0, 0, 0, 0});
        const auto& m = house.shell;
        EXPECT_NEAR(m->boundsMin().y, 0.0f, 0.01f);
        EXPECT_GE(m->boundsMax().y, c.size.y);
        // For the 14 x 18 x 12 house the limit is 18 + 0.4 * 12 + 3 = 25.8.
        EXPECT_LT(m->boundsMax().y, c.size.y + 0.4f * std::min(c.size.x, c.size.z) + 3.0f); // roof and clutter
        // ledges, sills, steps and awnings reach at most 1.5 m past the walls
        EXPECT_LE(m->boundsMax().x, c.size.x * 0.5f + 1.5f);
        EXPECT_LE(m->boundsMax().z, c.size.z * 0.5f + 1.5f);
        for (const Mesh* part : {house.shell.get(), house.details.get(), house.farDetails.get()})
        {
            EXPECT_EQ(part->indices.size() % 3, 0u);
            EXPECT_EQ(part->colors.size(), part->positions.size());
        }
        EXPECT_GT(house.details->indices.size(), 0u) << "windows and a door";
        EXPECT_LE(house.details->boundsMax().x, c.size.x * 0.5f + 0.3f) << "details lie on the walls";
        EXPECT_LT((house.shell->indices.size() + house.details->indices.size()) / 3, 4000u)
            << "low-poly: a city holds hundreds of these";
        // From afar: the same walls covered; punched windows (low houses) in at most half the
        // triangles, the ribbon windows of towers as they are.
        if (c.size.y <= 20.0f)
        {
            // The 60 gives small houses some slack: with 600 indices near by, the far mesh may
            // have 330, ten triangles over half.
            EXPECT_LE(house.farDetails->indices.size() * 2, house.details->indices.size() + 60u);
        }
        // Only the horizontal axes are compared, so that the far details do not stick out beyond
        // the near ones.
        for (int axis : {0, 2})
        {
            EXPECT_LE(house.farDetails->boundsMax()[axis], house.details->boundsMax()[axis]);
            EXPECT_GE(house.farDetails->boundsMin()[axis], house.details->boundsMin()[axis]);
        }
    }
}

TEST(Facade, TheComponentGivesItsObjectTheBuildingsRendererAndItsWallsAsAnOccluder)
{
    World world;
    SceneObject& house = world.createObject("House");
    // Adding the component is enough. No start or frame runs before the checks, so everything
    // below is built at once.
    const Facade& f = house.addComponent<Facade>();
    const MeshRenderer* r = house.getComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->castShadows);
    // A plain box has 12 triangles, or 36 indices, so the shell must be more than that.
    EXPECT_GT(r->meshData().indices.size(), 36u);
    // A missing child becomes null here, so the assertion below can report it before anything is
    // dereferenced.
    const SceneObject* details =
        house.transform().find("Details") ? &house.transform().find("Details")->object() : nullptr;
    ASSERT_NE(details, nullptr);
    const MeshRenderer& dr = *details->getComponent<MeshRenderer>();
    EXPECT_FALSE(dr.castShadows);
    EXPECT_GT(dr.farDistance, 0.0f);
    ASSERT_NE(dr.farMeshData(), nullptr);
    EXPECT_LT(dr.farMeshData()->indices.size(), dr.meshData().indices.size());
    // The occluder is the walls' box: never bigger than what is drawn, or things behind the
    // house's outline would vanish.
    const Occluder* solid = house.getComponent<Occluder>();
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->size, f.size);
    // The house stands on y = 0, so the centre of its walls is half its height up.
    EXPECT_EQ(solid->center, Vec3(0, f.size.y * 0.5f, 0));
    const Vec3 lo = solid->center - solid->size * 0.5f, hi = solid->center + solid->size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_GE(lo[axis], r->meshData().boundsMin()[axis]);
        EXPECT_LE(hi[axis], r->meshData().boundsMax()[axis]);
    }
}
} // namespace
} // namespace bt
