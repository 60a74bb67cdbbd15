/*
 * Checks the mesh geometry that drawing relies on: sizes, winding, bounds, normals, and two
 * answers worked out from face areas, namely whether a mesh faces up and its mean colour. Built-in
 * shapes are shared and read-only, while meshes made in code are edited directly. After such an
 * edit markChanged has to be called so that bounds and version follow. Several tests ask, change
 * the mesh and ask again, to catch an answer kept from before the change.
 */
#include "engine/render/Mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

namespace bt
{
namespace
{
TEST(Mesh, BuiltInShapesHaveTheSizesDesignersExpect)
{
    struct Case
    {
        MeshKind kind;
        Vec3 size;
    };
    const Case cases[] = {{MeshKind::Box, {1, 1, 1}},      {MeshKind::Sphere, {1, 1, 1}},
                          {MeshKind::Cylinder, {1, 2, 1}}, {MeshKind::Capsule, {1, 2, 1}},
                          {MeshKind::Plane, {10, 0, 10}},  {MeshKind::Quad, {1, 1, 0}}};
    for (const Case& c : cases)
    {
        const auto m = Mesh::builtin(c.kind);
        const Vec3 size = m->boundsMax() - m->boundsMin();
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(size[i], c.size[i], 1e-4f) << static_cast<int>(c.kind) << " axis " << i;
        }
        // Opposite corners of a box centred on the origin cancel out, so their sum is zero.
        EXPECT_NEAR(glm::length(m->boundsMax() + m->boundsMin()), 0.0f, 1e-4f); // centred
        EXPECT_EQ(m->normals.size(), m->positions.size());
        EXPECT_EQ(m->indices.size() % 3, 0u);
    }
    // A custom mesh has no built-in shape; the lookup still returns an object, but an empty one.
    EXPECT_TRUE(Mesh::builtin(MeshKind::Custom)->indices.empty());
}

// Back faces are culled, so a triangle wound the wrong way is a hole in the shape.
TEST(Mesh, EveryTriangleOfTheSolidShapesFacesOutward)
{
    for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Capsule})
    {
        const auto m = Mesh::builtin(kind);
        int inward = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3)
        {
            const Vec3& a = m->positions[m->indices[i]];
            const Vec3& b = m->positions[m->indices[i + 1]];
            const Vec3& c = m->positions[m->indices[i + 2]];
            const Vec3 n = glm::cross(b - a, c - a);
            // These shapes are convex and centred on the origin, so the direction from the origin
            // to a triangle's centre points outward and its normal must agree. Triangles with
            // almost no area have no usable normal and are passed over.
            if (glm::length(n) > 1e-9f && glm::dot(n, (a + b + c) / 3.0f) <= 0.0f)
            {
                ++inward;
            }
        }
        EXPECT_EQ(inward, 0) << static_cast<int>(kind);
    }
    const auto plane = Mesh::builtin(MeshKind::Plane);
    // The plane is flat through the origin, so the outward test cannot judge it; the first
    // triangle's normal is checked instead.
    const Vec3 n = glm::cross(plane->positions[plane->indices[1]] - plane->positions[plane->indices[0]],
                              plane->positions[plane->indices[2]] - plane->positions[plane->indices[0]]);
    EXPECT_GT(n.y, 0.0f); // the ground faces up
}

TEST(Mesh, ACodeMadeMeshOfBoxesGetsBoundsNormalsAndANewVersionOnChange)
{
    Mesh m = Mesh::box({2, 1, 2});
    m.appendBox({1, 1, 1}, {5, 0, 0});
    EXPECT_EQ(m.boundsMin(), Vec3(-1, -0.5f, -1));
    // The second box is centred at x 5 and reaches half a unit further, to 5.5. In y and z the
    // first box is at least as large, so those limits stay.
    EXPECT_EQ(m.boundsMax(), Vec3(5.5f, 0.5f, 1));
    const uint64_t v = m.version();
    m.positions.push_back({0, 9, 0});
    m.markChanged();
    EXPECT_GT(m.version(), v);
    EXPECT_EQ(m.boundsMax().y, 9.0f);

    Mesh tri;
    tri.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    tri.indices = {0, 1, 2};
    tri.recalculateNormals();
    EXPECT_NEAR(tri.normals[0].z, -1.0f, 1e-5f); // cross(b - a, c - a)
}
TEST(Mesh, OnlyWhatIsSeenFromAboveAsAnUpwardFaceCountsAsFacingUp)
{
    struct Case
    {
        const char* what;
        Mesh mesh;
        bool up;
    };
    Mesh slabAndWall = Mesh::box({20, 0.2f, 20});
    slabAndWall.appendBox({20, 6, 0.3f}, {0, 3, 0});
    // Areas show what is being weighed. The road slab has 12 * 40 = 480 facing up and only about 2
    // in its sides, while a cube has 1 facing up against 4 in its sides. The wall on the slab adds
    // 2 * 20 * 6 = 240 of sideways area to a top of 400, which is already too much.
    Case cases[] = {{"a road slab: its thin sides hardly count", Mesh::box({12, 0.02f, 40}), true},
                    {"the ground plane", *Mesh::builtin(MeshKind::Plane), true},
                    {"a cube", Mesh::box({1, 1, 1}), false},
                    {"a slab with a wall on it", slabAndWall, false},
                    {"nothing", Mesh(), false}};
    for (Case& c : cases)
    {
        EXPECT_EQ(c.mesh.facesUp(), c.up) << c.what;
    }
    Mesh grows = Mesh::box({12, 0.02f, 40});
    // Asking before the wall is added matters: an answer remembered from here would be wrong two
    // lines on.
    ASSERT_TRUE(grows.facesUp());
    grows.appendBox({12, 8, 1}, {0, 4, 0}); // a wall along it
    EXPECT_FALSE(grows.facesUp()) << "asked again after a change";
}
TEST(Mesh, WhetherItFacesUpAsDrawnWeighsTheFacesAtTheSizeTheyAreDrawn)
{
    const Mesh& cube = *Mesh::builtin(MeshKind::Box);
    const glm::mat3 tipped = glm::mat3(glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1, 0, 0)));
    const glm::mat3 turned = glm::mat3(glm::rotate(Mat4(1.0f), glm::radians(35.0f), Vec3(0, 1, 0)));
    // Stretched like this, the unit cube has 640 * 640 facing up and sides of only 640 * 0.2 = 128
    // each.
    const glm::mat3 slab = glm::mat3(glm::scale(Mat4(1.0f), Vec3(640, 0.2f, 640)));
    struct Case
    {
        const char* what;
        glm::mat3 linear;
        bool up;
    };
    // In turned * slab and tipped * slab the scale applies first and the rotation after it. The
    // slab comes both first and last, so an answer left over from another pose would show up.
    const Case cases[] = {{"a unit cube stretched into a wide slab of ground", slab, true},
                          {"the slab turned about the vertical", turned * slab, true},
                          {"the slab stood on its edge", tipped * slab, false},
                          {"the cube stretched into a wall", glm::mat3(glm::scale(Mat4(1.0f), Vec3(20, 6, 0.3f))), false},
                          {"the cube as it is, turned", turned, false},
                          {"the slab again, after other poses", slab, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(cube.facesUp(c.linear), c.up) << c.what;
    }
    const Mesh road = Mesh::box({12, 0.02f, 40});
    // Doubling every axis multiplies all areas by 4, which leaves their proportions alone.
    EXPECT_TRUE(road.facesUp(turned * 2.0f)) << "an even scale keeps the mesh's own answer";
    EXPECT_FALSE(road.facesUp(tipped)) << "an upward mesh turned on its side";
}
TEST(Mesh, ItsMeanColourWeighsTheFacesByTheirArea)
{
    Mesh m = Mesh::box({4, 0.1f, 4}); // a dark slab, 16 m2 up and down
    m.colors.assign(m.positions.size(), Color{0.2f, 0.2f, 0.2f, 1});
    Mesh paint = Mesh::box({1, 0.1f, 1}, {0, 1, 0}); // a white stripe, 1 m2 up and down
    // The stripe has no colours of its own, so once appended it has to count as white.
    m.append(paint, Mat4(1.0f));
    const Color mean = m.meanColor();
    const float slab = 2 * 16 + 4 * 4 * 0.1f, stripe = 2 * 1 + 4 * 0.1f;
    // The slab's area is 32 + 1.6 = 33.6 and the stripe's 2 + 0.4 = 2.4, so the mean is (0.2 *
    // 33.6 + 2.4) / 36, about 0.253.
    EXPECT_NEAR(mean.r, (0.2f * slab + stripe) / (slab + stripe), 1e-4f);
    EXPECT_FLOAT_EQ(mean.a, 1.0f);
    EXPECT_FLOAT_EQ(Mesh::box({1, 1, 1}).meanColor().g, 1.0f) << "no colours count as white";
    m.colors.assign(m.positions.size(), Color{0.5f, 0.5f, 0.5f, 1});
    m.markChanged();
    EXPECT_NEAR(m.meanColor().r, 0.5f, 1e-5f) << "asked again after a change";
}
} // namespace
} // namespace bt
