/*
 * Follows a car's driver through its states: hidden and loose as loaded, shown and frozen on the
 * seat after a second, thrown out as a ragdoll when `driving` is cleared, and hidden on the seat
 * again ten seconds later. The tests step a set number of frames, sixty to the second, and look at
 * the driver on either side of each deadline.
 */
#include "game/vehicles/CarComponents.h"

#include "engine/physics/RigidBody.h"
#include "kits/walking/WalkAnimation.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// A car with a seat, an exit point and a driver whose body parts fall freely as placed in the template.
const char* CAR = R"({"objects": [{"name": "Car", "position": [10, 0, 0],
    "components": [{"type": "CarComponents", "sitPointDriver": "/Car/Seat", "handleTriggerDriver": "/Car/Exit",
                    "driver": "/Car/Seat/Driver"}],
    "children": [
      {"name": "Exit", "position": [-2, 0, 0]},
      {"name": "Seat", "position": [0.4, 0.5, 0], "children": [
        {"name": "Driver", "active": false, "components": [{"type": "RigidBody"}, {"type": "WalkAnimation"}],
         "children": [{"name": "Head", "position": [0, 1.6, 0], "components": [{"type": "RigidBody"}]},
                      {"name": "Hand", "children": [{"name": "Finger", "components": [{"type": "RigidBody"}]}]}]}]}]}]})";

class CarComponentsTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        load(CAR);
        // Taken while the driver still hangs below the seat: this path no longer finds it once it
        // is ejected.
        _driver = object("/Car/Seat/Driver").ref();
    }

    CarComponents& car() { return component<CarComponents>("/Car"); }
    bt::SceneObject& driver() { return *_driver; } // it leaves the car when ejected
    // Every rigid body of the driver's tree, body parts below a part without one included.
    std::vector<bt::RigidBody*> bodies() { return driver().getComponentsInChildren<bt::RigidBody>(true); }
    // False as soon as one body differs, so allKinematic(false) means that all are loose, not
    // merely that some are.
    bool allKinematic(bool kinematic)
    {
        for (bt::RigidBody* b : bodies())
        {
            if (b->isKinematic() != kinematic)
            {
                return false;
            }
        }
        // The count stops an empty or incomplete tree from passing. Driver, Head and Finger have a
        // body each; Hand has none.
        return bodies().size() == 3;
    }

private:
    bt::ObjectRef _driver;
};

TEST_F(CarComponentsTest, OneSecondAfterTheCarFirstStartsItsDriverIsShownAndFrozenOnTheSeat)
{
    step(50); // 0.83 s
    EXPECT_FALSE(driver().activeSelf()) << "until then the driver stays as the template left it";
    EXPECT_TRUE(allKinematic(false));
    EXPECT_FALSE(car().init);

    // 50 + 15 = 65 frames are 1.08 s, just past the deadline.
    step(15);
    EXPECT_TRUE(driver().activeSelf());
    EXPECT_TRUE(allKinematic(true));
    EXPECT_TRUE(car().driving);
    EXPECT_TRUE(car().init);
}

TEST_F(CarComponentsTest, ACarWithoutDriverOnlyFinishesItsStart)
{
    // Only the car's reference is cleared. The object itself stays, so the test can still see that
    // nobody shows it.
    car().driver.reset();
    step(65);
    EXPECT_TRUE(car().init);
    EXPECT_FALSE(car().driving);
    EXPECT_FALSE(driver().activeSelf());
}

TEST_F(CarComponentsTest, ACarSwitchedOffWithinItsFirstSecondNeverSeatsItsDriver)
{
    step(30);
    object("/Car").setActive(false);
    step(5);
    object("/Car").setActive(true);
    // Two seconds are twice the start delay, so a wait that began again on switching on would have
    // ended by now.
    step(120);
    EXPECT_FALSE(car().init);
    EXPECT_FALSE(driver().activeSelf());
}

TEST_F(CarComponentsTest, APooledCarSwitchedOnAgainKeepsItsHiddenDriver)
{
    step(65);
    driver().setActive(false); // as the car entry or the spawner does
    object("/Car").setActive(false);
    object("/Car").setActive(true);
    step(120);
    EXPECT_FALSE(driver().activeSelf());
    // `driving` has to survive the switching, since clearing it is what ejects the driver.
    EXPECT_TRUE(car().driving);
}

TEST_F(CarComponentsTest, AnEjectedDriverFallsAtTheExitPointAndIsPutBackOnTheSeatHiddenTenSecondsLater)
{
    step(65);
    car().driving = false;
    step();
    EXPECT_EQ(driver().transform().parent(), nullptr);
    // The exit lies at x = 10 - 2 = 8 in the world, while the seat is at 10.4.
    EXPECT_NEAR(glm::distance(driver().transform().position(), object("/Car/Exit").transform().position()), 0.0f,
                1e-4f);
    EXPECT_TRUE(allKinematic(false)) << "a ragdoll";
    EXPECT_FALSE(driver().getComponent<bt::WalkAnimation>()->enabled());

    // With the frame above this makes 541 frames, 9.02 s after the ejection; the next 70 bring it
    // to 10.18 s.
    step(9 * 60);
    EXPECT_EQ(driver().transform().parent(), nullptr) << "it lies there for ten seconds";
    step(70);
    EXPECT_EQ(driver().transform().parent(), &object("/Car/Seat").transform());
    EXPECT_FALSE(driver().activeSelf());
    EXPECT_TRUE(car().driving);
    EXPECT_TRUE(allKinematic(true));
    EXPECT_TRUE(driver().getComponent<bt::WalkAnimation>()->enabled());
    EXPECT_NEAR(glm::distance(driver().transform().position(), object("/Car/Seat").transform().position()), 0.0f,
                1e-4f);
}
} // namespace
} // namespace game
