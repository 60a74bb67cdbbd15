/*
 * Checks how a component's coroutines, delayed calls and messages behave while the test advances
 * frames by hand. Each test puts a Lamp on an object in the fixture's world, starts work on it
 * directly or through a registered name, and then reads the Lamp's counters and its list of steps.
 * The frame counts given to step() are picked to stop shortly before and shortly after a deadline,
 * so changing a wait or a frame length means working both out again.
 */
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace bt::test
{
// A lamp that goes dark at once when its blinking routine starts.
class Lamp : public Component
{
    BT_COMPONENT(Lamp, Component)
public:
    bool lit = true;
    int blinks = 0;
    int saves = 0;
    int hits = 0;
    float lastDamage = 0.0f;
    std::vector<std::string> steps;

    static void describe(TypeBuilder<Lamp>& t)
    {
        // These strings are the names the tests hand to startRoutine, invoke and sendMessage.
        // child has no entry because goFurther awaits it directly.
        t.method("Blinking", &Lamp::blinking)
            .method("SaveMoney", &Lamp::saveMoney)
            .method("OnHit", &Lamp::onHit)
            .method("OnDead", &Lamp::onDead)
            .method("GoFurther", &Lamp::goFurther);
    }

    Routine blinking(float period)
    {
        // Has no end of its own, so a test must stop it or deactivate its object. One round takes
        // two periods, and blinks goes up in the middle, when the light returns.
        for (;;)
        {
            lit = false;
            co_await wait(period);
            lit = true;
            ++blinks;
            co_await wait(period);
        }
    }
    void saveMoney() { ++saves; }
    void onHit(float damage)
    {
        ++hits;
        lastDamage = damage;
    }
    void onDead() { steps.push_back("dead"); }
    Routine goFurther(int n)
    {
        // Leaves a mark after each kind of wait, so the order and number of entries in steps show
        // how far the routine has come.
        steps.push_back("go" + std::to_string(n));
        co_await nextFrame();
        steps.push_back("next");
        co_await endOfFrame();
        steps.push_back("end");
        co_await child();
        steps.push_back("after child");
    }
    Routine child()
    {
        co_await wait(0.1f);
        steps.push_back("child");
    }
};
BT_REGISTER_COMPONENT(Lamp)

namespace
{
using Routines = SceneFixture;

TEST_F(Routines, ARoutineRunsAtOnceUpToItsFirstWaitAndThenOnScaledTime)
{
    Lamp& lamp = world->createObject("Lamp").addComponent<Lamp>();
    lamp.startRoutine(lamp.blinking(0.5f));
    EXPECT_FALSE(lamp.lit) << "dark inside the start call";
    // 29 frames make 0.483 s, short of the 0.5 s wait, and the two below make 0.517 s. Frame 30 is
    // not tested, since rounding could put it on either side.
    step(29, 1.0f / 60.0f);
    EXPECT_FALSE(lamp.lit);
    step(2, 1.0f / 60.0f);
    EXPECT_TRUE(lamp.lit);

    Time::setTimeScale(1e-9f);
    const int blinks = lamp.blinks;
    // Ten seconds of frames amount to only 0.00000001 s of scaled time.
    step(600, 1.0f / 60.0f);
    EXPECT_EQ(lamp.blinks, blinks) << "a frozen time scale stops routines in practice";
    Time::setTimeScale(1.0f);
    // The next blink comes two waits after the first, at about 1.5 s; 31 + 60 frames reach 1.52 s.
    step(60, 1.0f / 60.0f);
    EXPECT_GT(lamp.blinks, blinks);
}

TEST_F(Routines, DelayedCallsByNameRunOnScaledTimeAndNotWhileFrozen)
{
    Lamp& lamp = world->createObject("Lamp").addComponent<Lamp>();
    lamp.invoke("SaveMoney", 5.0f);
    Time::setTimeScale(1e-9f);
    step(600, 0.1f);
    EXPECT_EQ(lamp.saves, 0);
    Time::setTimeScale(1.0f);
    // 4.9 s of scaled time, then 5.1 s after two more frames. The 60 s stepped while frozen must
    // not count towards the delay.
    step(49, 0.1f);
    EXPECT_EQ(lamp.saves, 0);
    step(2, 0.1f);
    EXPECT_EQ(lamp.saves, 1);
    step(100, 0.1f);
    EXPECT_EQ(lamp.saves, 1) << "a delayed call runs once";
}

TEST_F(Routines, NamedRoutinesWithArgumentsAndEveryKindOfWait)
{
    Lamp& lamp = world->createObject("Lamp").addComponent<Lamp>();
    EXPECT_TRUE(lamp.startRoutine("GoFurther", 3));
    EXPECT_EQ(lamp.steps, (std::vector<std::string>{"go3"}));
    // One frame carries the routine through both nextFrame and endOfFrame, so the child's wait
    // starts at the end of this frame.
    step();
    EXPECT_EQ(lamp.steps, (std::vector<std::string>{"go3", "next", "end"}));
    step(5, 1.0f / 60.0f);
    EXPECT_EQ(lamp.steps.size(), 3u) << "the child waits 0.1 s";
    // 5 frames were 0.083 s and 7 are 0.117 s. The parent goes on in the same frame in which its
    // child ends.
    step(2, 1.0f / 60.0f);
    EXPECT_EQ(lamp.steps, (std::vector<std::string>{"go3", "next", "end", "child", "after child"}));
}

TEST_F(Routines, ARoutineStartedWhereAStoppedOneWasCarriesNothingOfIt)
{
    // Stopped by name or by id, or finished: the next routine takes that place as a new one.
    Lamp& lamp = world->createObject("Lamp").addComponent<Lamp>();
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(lamp.startRoutine("Blinking", 0.1f));
        step(1, 0.02f);
        lamp.stopRoutine("Blinking");
        lamp.startRoutine("GoFurther", round);
        step(10, 0.05f); // the stopped one and the finished one are swept
        ASSERT_EQ(world->routineCount(), 0u) << round;

        // Started from a routine object, so it has no name, only the id. Stopping by the two old
        // names must miss it even if it took over their place.
        const RoutineId unnamed = lamp.startRoutine(lamp.blinking(0.1f));
        const int blinks = lamp.blinks;
        lamp.stopRoutine("Blinking");
        lamp.stopRoutine("GoFurther");
        step(15, 0.02f);
        EXPECT_GT(lamp.blinks, blinks) << "the names of earlier routines stop nothing now, round " << round;
        EXPECT_EQ(world->routineCount(), 1u);
        lamp.stopRoutine(unnamed);
        // A stopped routine leaves the count when a frame is stepped, so the check for zero comes
        // after one.
        step(1, 0.02f);
        EXPECT_EQ(world->routineCount(), 0u);
    }
    EXPECT_EQ(lamp.steps.size(), 3u * 5u) << "each GoFurther ran to its end";
}

TEST_F(Routines, DeactivationStopsRoutinesForGoodButDisablingTheComponentDoesNot)
{
    Lamp& lamp = world->createObject("Lamp").addComponent<Lamp>();
    lamp.startRoutine(lamp.blinking(0.1f));
    lamp.setEnabled(false);
    step(20, 0.02f);
    EXPECT_GT(lamp.blinks, 0) << "a disabled component's routines go on";
    lamp.object().setActive(false);
    lamp.object().setActive(true);
    const int blinks = lamp.blinks;
    // Stepped with the object active again: 1.2 s would give about six more blinks if reactivation
    // resumed the routine.
    step(60, 0.02f);
    EXPECT_EQ(lamp.blinks, blinks);
    EXPECT_EQ(world->routineCount(), 0u);
}

TEST_F(Routines, MessagesReachHandlersWithOrWithoutAParameterAndRequiredOnesReportNoReceiver)
{
    SceneObject& o = world->createObject("Target");
    Lamp& lamp = o.addComponent<Lamp>();
    Lamp& second = o.addComponent<Lamp>();
    sendMessage(o, "OnHit", 25.0f);
    EXPECT_EQ(lamp.hits, 1);
    EXPECT_EQ(second.hits, 1) << "every component of the object receives it";
    EXPECT_EQ(lamp.lastDamage, 25.0f);
    sendMessage(o, "OnDead", std::string("ignored argument"));
    EXPECT_EQ(lamp.steps, (std::vector<std::string>{"dead"}));
    sendMessage(o, "GoFurther", 7); // a handler that is a routine
    // No frame was stepped: a routine started by a message also runs at once up to its first wait.
    EXPECT_EQ(lamp.steps.back(), "go7");

    LogCapture log;
    // The optional message goes first and must leave the count at 0, so the single error below can
    // only come from the required one.
    sendMessage(o, "Nobody", {}, Receiver::Optional);
    EXPECT_EQ(log.errorCount(), 0);
    sendMessage(o, "Nobody", {}, Receiver::Required);
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.contains("Nobody"));
}
} // namespace
} // namespace bt::test
