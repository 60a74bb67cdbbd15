/*
 * Checks when a traffic car leaves its spline path, stops on it and returns to it. Contacts are
 * simulated by calling onTriggerEnter and onTriggerExit directly, so where the objects stand
 * matters for the distance checks and not for the contact itself. An ordinary obstacle pauses the
 * mover, while the player's driven car hands the traffic car over to physics. After the contact
 * ends, a repeated check first has to find the player far enough away, and a 2 s wait follows
 * before the car rides on. With up to 1 s until the check, the return takes 2 to 3 s, which is why
 * many tests wait 3.1 s in total.
 */
#include "game/population/TrafficCarBehaviour.h"

#include "engine/physics/Physics.h"
#include "game/flow/GameController.h"
#include "game/population/SpinWheelsEffect.h"
#include "kits/shooter/OnFootController.h"
#include "kits/spline/SplineMover.h"
#include "kits/vehicle/VehicleController.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// A traffic car riding its road, another car's body, the player on foot, and the player's car
// (a driven car with its body collider two levels below its controller).
const char* ROAD = R"({"objects": [
  {"name": "Road", "components": [{"type": "SplinePath", "closed": true}], "children": [
    {"name": "Waypoint 0", "position": [0, 0, 0]}, {"name": "Waypoint 1", "position": [0, 0, 100]},
    {"name": "Waypoint 2", "position": [100, 0, 100]}]},
  {"name": "Car", "components": [
    {"type": "RigidBody", "isKinematic": true, "useGravity": false},
    {"type": "VehicleController", "enabled": false},
    {"type": "SplineMover", "path": "/Road:SplinePath", "speed": 8, "moveOnStart": true},
    {"type": "TrafficCarBehaviour"},
    {"type": "SpinWheelsEffect", "rotationVector": [1, 0, 0]}],
   "children": [{"name": "FrontLeftWheel"}, {"name": "FrontRightWheel"}, {"name": "RearLeftWheel"},
                {"name": "RearRightWheel"}]},
  {"name": "Other", "position": [50, 0, 0], "components": [{"type": "VehicleController", "enabled": false}],
   "children": [{"name": "Body", "children": [
     {"name": "Collider", "tag": "VehicleCollider", "components": [{"type": "BoxCollider"}]}]}]},
  {"name": "Walker", "tag": "Player", "position": [-50, 0, 0], "components": [{"type": "CapsuleCollider"}]},
  {"name": "PlayerCar", "position": [0, 0, -300], "components": [{"type": "VehicleController", "canControl": true}],
   "children": [{"name": "Body", "children": [
     {"name": "Collider", "tag": "VehicleCollider", "components": [{"type": "BoxCollider"}]}]}]},
  {"name": "GameController", "components": [{"type": "GameController", "player": "/PlayerCar"}]}]})";

class TrafficCarBehaviourTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        load(ROAD);
        // Lets the components start, so the mover is already travelling when a test begins.
        step(2);
    }
    TrafficCarBehaviour& traffic() { return component<TrafficCarBehaviour>("/Car"); }
    bt::SplineMover& mover() { return component<bt::SplineMover>("/Car"); }
    bt::Collider& collider(const std::string& path) { return *object(path).getComponent<bt::Collider>(); }
    // Physics has the car only when its three parts agree: the vehicle controller on, the body not
    // kinematic and the mover off.
    bool physical()
    {
        return component<bt::VehicleController>("/Car").enabled() && !component<bt::RigidBody>("/Car").isKinematic() &&
               !mover().enabled();
    }
    // Not the opposite of physical(): a car paused for an obstacle is neither, since it keeps its
    // kinematic body but is braked.
    bool onPath()
    {
        return !component<bt::VehicleController>("/Car").enabled() && component<bt::RigidBody>("/Car").isKinematic() &&
               mover().enabled() && mover().isTravelling() && !traffic().braked;
    }
    // Measured along world x from where the traffic car is now, so the distance holds only while
    // that car stands still.
    void playerCarAt(float distance)
    {
        object("/PlayerCar").transform().setPosition(object("/Car").transform().position() + bt::Vec3(distance, 0, 0));
    }
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one: 1.9 s is 114 frames.
    void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(TrafficCarBehaviourTest, StopsForTrafficAndThePlayerOnFootAndGoesOnWhenTheyMoveOff)
{
    // The second pass reuses the same car, so it depends on the first pass having brought it back
    // to its path.
    for (const char* obstacle : {"/Other/Body/Collider", "/Walker"})
    {
        ASSERT_TRUE(onPath()) << obstacle;
        traffic().onTriggerEnter(collider(obstacle));
        EXPECT_TRUE(traffic().braked) << obstacle;
        EXPECT_TRUE(mover().isPaused()) << obstacle;
        EXPECT_NEAR(mover().pauseTimeLeft(), TrafficCarBehaviour::OBSTACLE_PAUSE, 0.1f);

        seconds(10);
        traffic().onTriggerEnter(collider("/Other/Body/Collider")); // a second obstacle: no new pause
        // A renewed pause would show the full OBSTACLE_PAUSE here instead of 10 s less.
        EXPECT_NEAR(mover().pauseTimeLeft(), TrafficCarBehaviour::OBSTACLE_PAUSE - 10.0f, 0.1f) << obstacle;

        traffic().onTriggerExit(collider("/Other/Body/Collider")); // both move off: nothing is left ahead
        traffic().onTriggerExit(collider(obstacle));
        // 1.9 s is just short of the earliest return at 2 s, and the further 1.2 s makes 3.1 s,
        // just past the latest. The pause must outlast these 13.1 s in all, or the car could start
        // again without the exits.
        seconds(1.9f);
        EXPECT_TRUE(traffic().braked) << obstacle;
        seconds(1.2f);
        EXPECT_TRUE(onPath()) << obstacle << ": on again 2 to 3 s after the contact ends";
    }
}

TEST_F(TrafficCarBehaviourTest, ACarStoppedForThePlayerOnFootWaitsUntilTheyAreMoreThan20Away)
{
    bt::SceneObject& walker = object("/Walker");
    walker.addComponent<bt::OnFootController>(); // the player on foot, far from the car they came in
    // Stays valid for the whole test: no frame runs before the car is stopped, and it stands still
    // until the last check.
    const bt::Vec3 car = object("/Car").transform().position();
    walker.transform().setPosition(car + bt::Vec3(0, 0, 4));
    traffic().onTriggerEnter(collider("/Walker"));
    // About 6.4 units away, the root of 25 + 16, so contact is over but the player is still well
    // within 20.
    walker.transform().setPosition(car + bt::Vec3(5, 0, 4)); // a step aside, out of the sensor
    traffic().onTriggerExit(collider("/Walker"));
    EXPECT_TRUE(traffic().checkForDistanceToPlayer) << "the end of the player's contact starts the check";
    // Longer than the 3 s a free car needs to return, so it is the player's nearness that holds
    // it.
    seconds(5);
    EXPECT_TRUE(traffic().braked) << "the player still stands beside it";

    walker.transform().setPosition(car + bt::Vec3(20.5f, 0, 0));
    seconds(3.1f);
    EXPECT_TRUE(onPath()) << "on again within 3 s of the player being more than 20 away";
}

TEST_F(TrafficCarBehaviourTest, AnyOtherColliderLeavingChangesNothing)
{
    traffic().onTriggerEnter(collider("/Walker"));
    // The tag is changed between enter and exit, so the collider that leaves no longer counts as
    // the player and must not start the return.
    object("/Walker").setTag("Human");
    traffic().onTriggerExit(collider("/Walker"));
    seconds(4.0f);
    EXPECT_TRUE(traffic().braked);
    EXPECT_FALSE(traffic().checkForDistanceToPlayer);
}

TEST_F(TrafficCarBehaviourTest, ThePlayersDrivenCarMakesItPhysicalUntilItIsMoreThan20Away)
{
    traffic().onTriggerEnter(collider("/PlayerCar/Body/Collider"));
    EXPECT_TRUE(physical());
    EXPECT_TRUE(traffic().braked);

    // The comparison is strict: 400 is not more than 400, whereas 20.5 further down gives 420.25
    // and passes.
    playerCarAt(20.0f); // squared distance exactly 400: not far enough
    traffic().onTriggerExit(collider("/PlayerCar/Body/Collider"));
    EXPECT_TRUE(traffic().checkForDistanceToPlayer);
    seconds(5);
    EXPECT_TRUE(physical());
    EXPECT_TRUE(traffic().checkForDistanceToPlayer);

    playerCarAt(20.5f);
    seconds(1.0f); // the next check finds it far
    // The flag clears as soon as a check finds the player far, yet the car stays physical through
    // the 2 s wait that follows.
    EXPECT_FALSE(traffic().checkForDistanceToPlayer);
    EXPECT_TRUE(physical());
    seconds(2.1f);
    EXPECT_TRUE(onPath());
}

TEST_F(TrafficCarBehaviourTest, TheDrivenCarTouchingAStoppedCarStillMakesItPhysical)
{
    traffic().onTriggerEnter(collider("/Walker"));
    ASSERT_FALSE(physical());
    // The car is already braked, and a second ordinary obstacle changes nothing in that state. The
    // driven car must still get through, or the player would hit a kinematic body.
    traffic().onTriggerEnter(collider("/PlayerCar/Body/Collider"));
    EXPECT_TRUE(physical());
}

TEST_F(TrafficCarBehaviourTest, ACarThePlayerGetsIntoWhileItWaitsToReturnStaysWithThePlayer)
{
    traffic().onTriggerEnter(collider("/PlayerCar/Body/Collider"));
    // Moved away before the exit, so the first check already finds the distance large enough.
    playerCarAt(50.0f);
    traffic().onTriggerExit(collider("/PlayerCar/Body/Collider"));
    seconds(1.0f); // the check found the player's car far: the 2 s wait runs
    // Marks the car as driven in the middle of the wait. The 3 s after it run past the wait's end,
    // where a return to the path would switch off the controller the player is using.
    component<bt::VehicleController>("/Car").canControl = true;
    seconds(3.0f);
    EXPECT_TRUE(physical());
}

TEST_F(TrafficCarBehaviourTest, WheelsSpinAlongTheirVectorOnlyWhileTheCarRidesItsPath)
{
    bt::Transform& wheel = *object("/Car").transform().find("RearLeftWheel");
    const bt::Quat before = wheel.localRotation();
    // Kept short because the angle between two rotations tops out at 180 degrees, which 400
    // degrees per second reaches after 0.45 s.
    step(15); // 0.25 s at 8 units/s: 8 × 50 × 0.25 = 100 degrees
    EXPECT_NEAR(bt::math::angleBetween(before, wheel.localRotation()), 100.0f, 1.0f);
    // Multiplying by the inverse of the earlier rotation leaves the turn in the wheel's own frame;
    // x near +1 confirms the direction of spin as well as the axis.
    const bt::Vec3 axis = glm::axis(glm::inverse(before) * wheel.localRotation());
    EXPECT_NEAR(axis.x, 1.0f, 1e-3f) << "about the wheel's own x axis";

    traffic().onTriggerEnter(collider("/Other/Body/Collider"));
    // Read right after the contact with no frame between, so even a single further frame of spin
    // would show.
    const bt::Quat stopped = wheel.localRotation();
    step(15);
    EXPECT_NEAR(bt::math::angleBetween(stopped, wheel.localRotation()), 0.0f, 0.01f);
}
} // namespace
} // namespace game
