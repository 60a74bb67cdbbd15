/*
 * Checks how renderers find, share and split their materials. A renderer starts on a shared
 * material, which those naming the same one have in common, and asking for material() gives it an
 * instance of its own. That instance can be handed on to another renderer, and colours are reached
 * by property name or by the ID for that name.
 */
#include "tests/support/SceneFixture.h"

#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
const Color RED{1, 0, 0, 1};
const Color BLUE{0, 0, 1, 1};

class MaterialTest : public SceneFixture
{
protected:
    // Shared materials are held statically by name and would outlive the test's world, so a
    // repainted "SedanPaint" would carry over into the next test.
    ~MaterialTest() override { Material::clearShared(); }
};

TEST_F(MaterialTest, PropertyIdsAreStableAndColoursAreReadBackByNameOrId)
{
    const int mask = Material::propertyToId("_MaskColor");
    EXPECT_EQ(mask, Material::propertyToId("_MaskColor"));
    EXPECT_EQ(mask, Material::maskColorId());
    EXPECT_NE(mask, Material::propertyToId("_Color"));
    Material m;
    EXPECT_FALSE(m.hasColor(mask));
    // An unset property reads as clear through getColor, unlike color(), which falls back to
    // white.
    EXPECT_EQ(m.getColor(mask), Color::clear());
    EXPECT_EQ(m.color(), Color::white()); // an unset "_Color" draws white
    m.setColor(mask, RED);
    EXPECT_TRUE(m.hasColor("_MaskColor"));
    EXPECT_EQ(m.getColor("_MaskColor"), RED);
}

TEST_F(MaterialTest, ContentColoursReachTheRenderersMaterial)
{
    load(R"({"objects": [{"name": "Car", "components": [{"type": "MeshRenderer", "mesh": "Capsule",
        "color": [0, 1, 0], "maskColor": "#0000FF", "castShadows": false}]}]})");
    MeshRenderer& r = component<MeshRenderer>("/Car");
    EXPECT_EQ(r.mesh, MeshKind::Capsule);
    EXPECT_EQ(r.sharedMaterial().getColor("_Color"), (Color{0, 1, 0, 1}));
    EXPECT_EQ(r.sharedMaterial().getColor("_MaskColor"), BLUE);
}

TEST_F(MaterialTest, RepaintingOneCarsInstanceLeavesTheOtherCarsOfTheModelAlone)
{
    load(R"({"objects": [
      {"name": "A", "components": [{"type": "MeshRenderer", "material": "SedanPaint", "maskColor": [1, 1, 0]}]},
      {"name": "B", "components": [{"type": "MeshRenderer", "material": "SedanPaint"}]},
      {"name": "Door", "components": [{"type": "MeshRenderer"}]}]})");
    MeshRenderer& a = component<MeshRenderer>("/A");
    MeshRenderer& b = component<MeshRenderer>("/B");
    MeshRenderer& door = component<MeshRenderer>("/Door");
    EXPECT_EQ(&a.sharedMaterial(), &b.sharedMaterial()); // one shared material by name
    // B names no mask colour of its own; it sees the one A's content wrote into the material they
    // share.
    EXPECT_EQ(b.sharedMaterial().getColor("_MaskColor"), (Color{1, 1, 0, 1}));

    a.material().setColor(Material::maskColorId(), RED);
    EXPECT_TRUE(a.hasInstance());
    // Once an instance exists, sharedMaterial() returns it in place of the named material.
    EXPECT_EQ(a.sharedMaterial().getColor("_MaskColor"), RED); // the instance is what draws
    EXPECT_EQ(b.sharedMaterial().getColor("_MaskColor"), (Color{1, 1, 0, 1}));

    // Sharing the instance: a door wears the body's paint and changes with it.
    door.setMaterial(a.materialPtr());
    a.material().setColor("_MaskColor", BLUE);
    EXPECT_EQ(door.sharedMaterial().getColor("_MaskColor"), BLUE);

    // Changing the shared material repaints every renderer still using it.
    b.sharedMaterial().setColor("_Color", RED);
    EXPECT_EQ(Material::shared("SedanPaint")->getColor("_Color"), RED);
    // A split off before "_Color" was changed, so its instance keeps the old white.
    EXPECT_EQ(a.material().getColor("_Color"), Color::white());
}

TEST_F(MaterialTest, ColoursSetInCodeBeforeTheFirstDrawAreKept)
{
    MeshRenderer& r = world->createObject("Box").addComponent<MeshRenderer>();
    // The field is set after the component is added, so the material must take it up no later than
    // the first request for it.
    r.color = RED;
    EXPECT_EQ(r.sharedMaterial().color(), RED);
}
} // namespace
} // namespace bt::test
