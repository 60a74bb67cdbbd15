/*
 * Checks three kinds of helper on small object trees built by hand: finding or making a named
 * container, switching every rigid body of a tree to kinematic and back, and searching a tree for
 * a tag. The fixture gives each test its own empty world, and found objects are compared by
 * address, so a duplicate with the same name does not pass. Whether an object is active matters to
 * the container lookup, but not to the body switches or the tag search.
 */
#include "game/data/BasicFunctions.h"

#include "engine/physics/RigidBody.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
class BasicFunctionsTest : public ::testing::Test
{
protected:
    // An empty tag leaves the new object's tag untouched, and a null parent puts the object at the
    // top level.
    bt::SceneObject& make(const std::string& name, bt::SceneObject* parent = nullptr, const std::string& tag = {})
    {
        bt::SceneObject& o = world.createObject(name, parent);
        if (!tag.empty())
        {
            o.setTag(tag);
        }
        return o;
    }

    // The helper calls without a world argument reach this world too, as the root counts in the
    // tests show.
    bt::World world;
};

TEST_F(BasicFunctionsTest, CreateContainerMakesOneTopLevelObjectAndReturnsItAfterwards)
{
    bt::SceneObject& first = BasicFunctions::CreateContainerIfNotExists("Humans");
    EXPECT_EQ(first.name(), "Humans");
    EXPECT_EQ(first.transform().parent(), nullptr);
    EXPECT_TRUE(first.activeInHierarchy());
    EXPECT_TRUE(first.components().empty());
    EXPECT_EQ(&BasicFunctions::CreateContainerIfNotExists("Humans"), &first);
    EXPECT_EQ(world.roots().size(), 1u);
}

TEST_F(BasicFunctionsTest, CreateContainerFindsAnActiveObjectDeepInTheTree)
{
    bt::SceneObject& city = make("City");
    bt::SceneObject& cars = make("Cars", &make("District", &city));
    EXPECT_EQ(&BasicFunctions::CreateContainerIfNotExists(world, "Cars"), &cars);
    EXPECT_EQ(world.roots().size(), 1u);
}

TEST_F(BasicFunctionsTest, AnInactiveContainerIsNotFoundAndASecondOneIsMade)
{
    bt::SceneObject& hidden = make("Cars");
    hidden.setActive(false);
    bt::SceneObject& made = BasicFunctions::CreateContainerIfNotExists("Cars");
    EXPECT_NE(&made, &hidden);
    EXPECT_TRUE(made.activeInHierarchy());
    EXPECT_EQ(world.roots().size(), 2u);
}

TEST_F(BasicFunctionsTest, RigidBodySwitchesReachEveryBodyOfTheTreeThroughPartsWithoutOne)
{
    // Driver (body) ─ Hips (none) ─ Leg (body, inactive)
    bt::SceneObject& driver = make("Driver");
    bt::SceneObject& hips = make("Hips", &driver);
    bt::SceneObject& leg = make("Leg", &hips);
    leg.setActive(false);
    bt::RigidBody& top = driver.addComponent<bt::RigidBody>();
    // Two things stand between the root and this body: a parent without a body and an inactive
    // object. A walk that stopped at either would leave it unchanged.
    bt::RigidBody& bottom = leg.addComponent<bt::RigidBody>();

    BasicFunctions::DesactivateChildsRigidBody(driver.transform());
    EXPECT_TRUE(top.isKinematic());
    EXPECT_TRUE(bottom.isKinematic());
    EXPECT_EQ(hips.getComponent<bt::RigidBody>(), nullptr) << "passed through, nothing added";

    BasicFunctions::ActivateChildsRigidBody(driver.transform());
    EXPECT_FALSE(top.isKinematic());
    EXPECT_FALSE(bottom.isKinematic());
}

TEST_F(BasicFunctionsTest, TagSearchReturnsTheRootBeforeAnyTaggedDescendant)
{
    bt::SceneObject& car = make("Car", nullptr, "VehicleCollider");
    make("Body", &car, "VehicleCollider");
    EXPECT_EQ(BasicFunctions::GetTransformInChildsByTag(car.transform(), "VehicleCollider"), &car.transform());
}

TEST_F(BasicFunctionsTest, TagSearchIsDepthFirstInChildOrderAndSearchesInactiveObjects)
{
    // Car ─ A ─ A1 (tagged, inactive)
    //     └ B (tagged)
    bt::SceneObject& car = make("Car");
    bt::SceneObject& a = make("A", &car);
    bt::SceneObject& a1 = make("A1", &a, "VehicleCollider");
    make("B", &car, "VehicleCollider");
    // Switching A off makes A1 inactive in the hierarchy as well, yet it must still be found. A1
    // lies deeper than B but comes first, which a level-by-level search would get wrong.
    a.setActive(false);
    EXPECT_EQ(BasicFunctions::GetTransformInChildsByTag(car.transform(), "VehicleCollider"), &a1.transform());
}

TEST_F(BasicFunctionsTest, TagSearchWithTwoTaggedSiblingsReturnsTheFirst)
{
    bt::SceneObject& car = make("Car");
    bt::SceneObject& first = make("First", &car, "Player");
    make("Second", &car, "Player");
    EXPECT_EQ(BasicFunctions::GetTransformInChildsByTag(car.transform(), "Player"), &first.transform());
}

TEST_F(BasicFunctionsTest, TagSearchIsExactAndGivesNoneWhenNothingCarriesTheTag)
{
    bt::SceneObject& car = make("Car");
    make("Body", &car, "vehiclecollider");
    // One candidate differs only in case and the other only by a trailing character, so neither a
    // case-blind nor a prefix match passes.
    make("Wheel", &car, "VehicleCollider2");
    EXPECT_EQ(BasicFunctions::GetTransformInChildsByTag(car.transform(), "VehicleCollider"), nullptr);
}
} // namespace
} // namespace game
