/*
 * Tests how game events travel from a publisher to the listeners in one world. Listeners register
 * a callback per event type with a component as its owner, and publish has run the callbacks by
 * the time it returns, so a test can read the results on the next line.
 */
#include "game/common/GameEvents.h"

#include "engine/core/Core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game
{
namespace
{
// An empty component: it only serves as the owner of a callback.
class Listener : public bt::Component
{
    BT_COMPONENT(Listener, bt::Component)
};
BT_REGISTER_COMPONENT(Listener)

TEST(GameEventsTest, ListenersOfAKindHearItInOrderAndAGoneOrLateListenerDoesNot)
{
    bt::World world;
    bt::SceneObject& car = world.createObject("Car");
    Listener& first = world.createObject("First").addComponent<Listener>();
    Listener& second = world.createObject("Second").addComponent<Listener>();
    Listener& gone = world.createObject("Gone").addComponent<Listener>();
    GameEvents& events = GameEvents::of(world);
    std::vector<std::string> heard;
    events.listen<CarWrecked>(first, [&](CarWrecked& e) {
        heard.push_back("first " + e.car.name());
        // Started during a delivery: it hears the next event, not this one.
        events.listen<CarWrecked>(first, [&](CarWrecked&) { heard.push_back("late"); });
    });
    events.listen<CarWrecked>(gone, [&](CarWrecked&) { heard.push_back("gone"); });
    events.listen<CarWrecked>(second, [&](CarWrecked&) { heard.push_back("second"); });
    events.listen<PlayerLeftCar>(second, [&](PlayerLeftCar&) { heard.push_back("other kind"); });
    // Destroyed at once, before the first event, so its callback must already be silent.
    world.destroyNow(gone.object());

    events.publish(CarWrecked{car});
    EXPECT_EQ(heard, (std::vector<std::string>{"first Car", "second"}));
    heard.clear();
    events.publish(CarWrecked{car});
    // The first callback has now added a second "late", which again misses the event in progress,
    // so "late" is heard once and not twice.
    EXPECT_EQ(heard, (std::vector<std::string>{"first Car", "second", "late"}));
}

TEST(GameEventsTest, AnAnswerSetByOneListenerComesBackToThePublisher)
{
    bt::World world;
    Listener& choice = world.createObject("Choice").addComponent<Listener>();
    // Takes the event by reference, so what it writes lands in the publisher's own object.
    GameEvents::of(world).listen<OnFootCameraAsked>(choice, [](OnFootCameraAsked& asked) {
        asked.inUse = asked.switchToOther ? OnFootCamera::Mobile : OnFootCamera::ThirdPerson;
    });
    OnFootCameraAsked asked;
    asked.switchToOther = true;
    GameEvents::of(world).publish(asked);
    EXPECT_EQ(asked.inUse, OnFootCamera::Mobile);
}
} // namespace
} // namespace game
