/*
 * Builds small cars from JSON, each a root with a CarColor and two renderers that share the
 * CarPaint material, and reads back the colour those renderers end up with. car() makes the
 * objects, painted() adds the references and the colour table through it, and paint() looks the
 * result up by path. The shared material outlives a test's world, so the fixture clears it when a
 * test ends.
 */
#include "game/vehicles/CarColor.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>
#include <set>

namespace game
{
namespace
{
class CarColorTest : public bt::test::SceneFixture
{
protected:
    ~CarColorTest() override { bt::Material::clearShared(); }

    // A car whose body and door wear the model's shared paint; `extra` goes into its CarColor.
    static std::string car(const std::string& name, const std::string& extra)
    {
        // `extra` is pasted right behind the type's closing quote, so it has to be empty or begin
        // with a comma.
        return R"({"name": ")" + name + R"(", "components": [{"type": "CarColor")" + extra + R"(}],
            "children": [{"name": "Body", "components": [{"type": "MeshRenderer", "material": "CarPaint", "maskColor": [0.5, 0.5, 0.5, 1]}]},
                         {"name": "Door", "components": [{"type": "MeshRenderer", "material": "CarPaint", "maskColor": [0.5, 0.5, 0.5, 1]}]}]})";
    }
    static std::string painted(const std::string& name, const std::string& colors)
    {
        // The references are absolute paths, so they resolve only while the car is a root object
        // with this name.
        return car(name, R"(, "body": "/)" + name + R"(/Body:MeshRenderer", "parts": ["/)" + name +
                             R"(/Door:MeshRenderer"], "colors": )" + colors);
    }
    bt::Color paint(const std::string& path)
    {
        return component<bt::MeshRenderer>(path).sharedMaterial().getColor(CarColor::PAINT_PROPERTY);
    }
};

const bt::Color GREY{0.5f, 0.5f, 0.5f, 1}; // the model's own paint
const bt::Color RED{1, 0, 0, 1};
const bt::Color BLUE{0, 0, 1, 1};

TEST_F(CarColorTest, AOneColourTablePaintsBodyAndPartsInOneMaterialAndLeavesOtherCarsOfTheModelAlone)
{
    // A table with one entry leaves the draw no choice, so the expected colour is exact.
    load(R"({"objects": [)" + painted("Red", "[[1, 0, 0, 1]]") + "," + painted("Blue", "[[0, 0, 1, 1]]") + "]}");
    EXPECT_EQ(paint("/Red/Body"), RED);
    EXPECT_EQ(paint("/Red/Door"), RED);
    EXPECT_EQ(paint("/Blue/Body"), BLUE);
    // Addresses are compared because two separate materials could hold the same red.
    EXPECT_EQ(&component<bt::MeshRenderer>("/Red/Body").sharedMaterial(),
              &component<bt::MeshRenderer>("/Red/Door").sharedMaterial())
        << "one colour change paints the whole car";
    EXPECT_NE(&component<bt::MeshRenderer>("/Red/Body").sharedMaterial(),
              &component<bt::MeshRenderer>("/Blue/Body").sharedMaterial());
    EXPECT_EQ(bt::Material::shared("CarPaint")->getColor(CarColor::PAINT_PROPERTY), GREY) << "the model keeps its paint";

    component<CarColor>("/Red").ChangeColor();
    EXPECT_EQ(paint("/Red/Door"), RED);
}

TEST_F(CarColorTest, EveryEnablingDrawsAgainFromTheWholeTable)
{
    // The fixed seed makes the twenty draws below repeatable.
    bt::Random::seed(7);
    load(R"({"objects": [)" + painted("Car", "[[1, 0, 0, 1], [0, 0, 1, 1]]") + "]}");
    std::set<float> seen;
    for (int i = 0; i < 20; ++i)
    {
        object("/Car").setActive(false);
        object("/Car").setActive(true);
        const bt::Color c = paint("/Car/Door");
        EXPECT_TRUE(c == RED || c == BLUE);
        // The red channel is enough to tell the two apart: 1 for RED, 0 for BLUE. Two values in
        // the set mean that both entries were drawn.
        seen.insert(c.r);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(CarColorTest, ACarWithoutBodyOrColoursIsLeftUnpainted)
{
    // NoBody has a colour but no references; NoColours has both references but an empty table.
    load(R"({"objects": [)" + car("NoBody", R"(, "colors": [[1, 0, 0, 1]])") + "," +
         painted("NoColours", "[]") + "]}");
    component<CarColor>("/NoBody").ChangeColor();
    component<CarColor>("/NoColours").ChangeColor();
    for (const char* part : {"/NoBody/Body", "/NoBody/Door", "/NoColours/Body", "/NoColours/Door"})
    {
        EXPECT_EQ(paint(part), GREY) << part;
    }
}
} // namespace
} // namespace game
