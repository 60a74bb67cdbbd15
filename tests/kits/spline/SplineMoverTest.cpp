/*
 * Checks how a mover starts on a path, travels along it, pauses and stops. The fixture builds a
 * straight road whose point indices equal their x positions, so distances and indices can be
 * compared directly. A path is set first and startMove then places the mover on it; pause and
 * resume act on a move that has been started, while stop needs a new start. Time advances in fixed
 * frames, which makes the expected distances simple products of speed and seconds.
 */
#include "kits/spline/SplineMover.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
constexpr float DT = 1.0f / 60.0f;

// A straight road along +X: waypoint n at x = 10 n, so point index i sits at x = i.
class SplineMovers : public SceneFixture
{
protected:
    SplineMovers()
    {
        SceneObject& road = world->createObject("Road");
        path = &road.addComponent<SplinePath>();
        for (int n = 0; n <= 4; ++n)
        {
            // The waypoints are children of the road, which is where the path finds them. Five of
            // them, 10 apart, give 40 steps, so the last index is 40.
            world->createObject("Waypoint " + std::to_string(n), &road).transform().setPosition({10.0f * n, 0, 0});
        }
        SceneObject& car = world->createObject("Car");
        mover = &car.addComponent<SplineMover>();
        mover->speed = 6.0f;
        mover->turnRate = 0.0f;
        // Gives the new objects a frame before any test uses them.
        step();
    }
    float x() const { return mover->transform().position().x; }
    // Rounds to the nearest frame, since a plain cast would drop one whenever the division came
    // out just below a whole number.
    void seconds(float s) { step(static_cast<int>(std::lround(s / DT)), DT); }

    SplinePath* path = nullptr;
    SplineMover* mover = nullptr;
};

TEST_F(SplineMovers, StartsAtTheWaypointOfItsStartIndexClampedToTheLastPoint)
{
    struct Case
    {
        int index;
        float expectedX;
        bool moving;
    };
    // Indices are clamped to 0 to 40, so -5 starts at 0 and 999 at 40. A start on the last point
    // has nowhere left to go and doesn't move. The rows share one mover, so each start must also
    // replace the state of the previous one.
    const Case cases[] = {{0, 0, true}, {30, 30, true}, {-5, 0, true}, {40, 40, false}, {999, 40, false}};
    for (const Case& c : cases)
    {
        mover->setPath(Ref<SplinePath>(path), c.index);
        mover->startMove();
        EXPECT_NEAR(x(), c.expectedX, 1e-4f) << "start index " << c.index;
        EXPECT_EQ(mover->currentIndex(), static_cast<int>(c.expectedX)) << "start index " << c.index;
        EXPECT_EQ(mover->isMoving(), c.moving) << "an open path's last point is its end";
    }
    mover->setPath(path->object().ref(), 20);
    EXPECT_EQ(mover->getPath(), path) << "a path object hands over its SplinePath";
    EXPECT_EQ(mover->startIndex, 20);
}

TEST_F(SplineMovers, WithoutAPathItWarnsAndStaysPut)
{
    // A position off the road, so that a jump to a path point or to the origin would be noticed.
    mover->transform().setPosition({3, 0, 3});
    SplinePath& bare = world->createObject("Bare").addComponent<SplinePath>();
    for (SplinePath* p : {static_cast<SplinePath*>(nullptr), &bare})
    {
        // A new capture for each pass, so that the warning of the first can't satisfy the second.
        LogCapture log;
        mover->setPath(Ref<SplinePath>(p), 10);
        mover->startMove();
        EXPECT_TRUE(log.contains("warning")) << log.text();
        EXPECT_FALSE(mover->isMoving());
        seconds(1.0f);
        EXPECT_EQ(mover->transform().position(), Vec3(3, 0, 3));
    }
    mover->setPath(world->createObject("NotAPath").ref(), 0);
    EXPECT_EQ(mover->getPath(), nullptr);
}

TEST_F(SplineMovers, MovesAtItsSpeedFacingAlongThePathAndStopsAtAnOpenEnd)
{
    mover->transform().setRotation(math::fromEuler(0, 180, 0));
    mover->setPath(Ref<SplinePath>(path), 10);
    mover->startMove();
    EXPECT_NEAR(math::angle(mover->transform().forward(), Vec3(1, 0, 0)), 0.0f, 0.1f) << "turned at the start";
    // 10 + 6 * 1.9 = 21.4, and the current index is the last point passed, 21. One second at the
    // doubled speed then gives 21.4 + 12 = 33.4. Two more seconds would reach 57.4, but the open
    // path holds the mover at 40.
    seconds(1.9f);
    EXPECT_NEAR(x(), 21.4f, 0.05f);
    EXPECT_EQ(mover->currentIndex(), 21);
    mover->speed = 12.0f; // speed may change on the way
    seconds(1.0f);
    EXPECT_NEAR(x(), 33.4f, 0.05f);
    seconds(2.0f);
    EXPECT_NEAR(x(), 40.0f, 1e-4f);
    EXPECT_FALSE(mover->isMoving());
}

TEST_F(SplineMovers, AClosedPathGoesRoundAndRound)
{
    path->closed = true; // from x = 40 the road runs back to x = 0
    const std::vector<Vec3>& pts = path->points();
    float lap = 0.0f;
    // nextIndex wraps from the last point to the first, so the sum includes the closing stretch
    // and the test needs no fixed lap length.
    for (int i = 0; i < path->pointCount(); ++i)
    {
        lap += math::length(pts[static_cast<size_t>(path->nextIndex(i, 1))] - pts[static_cast<size_t>(i)]);
    }
    mover->speed = lap * 1.05f; // a lap and a bit in one second
    mover->setPath(Ref<SplinePath>(path), 0);
    mover->startMove();
    seconds(1.0f);
    EXPECT_TRUE(mover->isMoving());
    EXPECT_LT(mover->currentIndex(), 10) << "past the closing stretch into the second lap";
    EXPECT_GT(x(), 0.0f);
}

TEST_F(SplineMovers, APauseEndsByItselfAndANewPauseOrAResumeCancelsThePendingOne)
{
    mover->setPath(Ref<SplinePath>(path), 0);
    mover->startMove();
    mover->pause(1.0f);
    seconds(0.5f);
    EXPECT_EQ(x(), 0.0f);
    EXPECT_TRUE(mover->isPaused());
    EXPECT_NEAR(mover->pauseTimeLeft(), 0.5f, 0.02f);
    // Brings the total to 1.1 s, just past the end of the one-second pause.
    seconds(0.6f);
    EXPECT_FALSE(mover->isPaused()) << "resumed by itself";
    EXPECT_GT(x(), 0.0f);

    // A new pause replaces the pending one: the second pause's 2 s count, not the first's 1 s.
    mover->pause(1.0f);
    seconds(0.5f);
    const float held = x();
    mover->pause(2.0f);
    // 1.5 s have now passed since the first pause began. Its own end would have come after 1 s, so
    // a mover that had kept it would already be moving.
    seconds(1.0f);
    EXPECT_EQ(x(), held);
    seconds(1.1f);
    EXPECT_GT(x(), held);

    // A resume cancels the pending resume; a later endless pause is not ended by it.
    mover->pause(1.0f);
    seconds(0.2f);
    mover->resume();
    seconds(0.2f);
    mover->pause();
    const float waiting = x();
    // The cancelled pause would have ended 0.6 s into this wait, so a leftover timer would set the
    // mover going here.
    seconds(2.0f);
    EXPECT_EQ(x(), waiting);
    EXPECT_TRUE(mover->isPaused());
    mover->resume();
    seconds(0.5f);
    EXPECT_GT(x(), waiting);
}

TEST_F(SplineMovers, PausesRunOnScaledGameTime)
{
    mover->setPath(Ref<SplinePath>(path), 0);
    mover->startMove();
    mover->pause(1.0f);
    // At this scale five seconds add only 5e-9 s of game time, so the pause hardly advances.
    Time::setTimeScale(1e-9f);
    seconds(5.0f);
    EXPECT_TRUE(mover->isPaused());
    // The scale is global, so it has to be restored before other tests run.
    Time::setTimeScale(1.0f);
    seconds(1.1f);
    EXPECT_FALSE(mover->isPaused());
}

TEST_F(SplineMovers, SwitchedOffItHoldsStillAndStopWaitsForANewStart)
{
    mover->setPath(Ref<SplinePath>(path), 0);
    mover->startMove();
    seconds(1.0f);
    mover->setEnabled(false);
    const float held = x();
    seconds(1.0f);
    EXPECT_EQ(x(), held);
    mover->setEnabled(true);
    seconds(1.0f);
    EXPECT_NEAR(x(), held + 6.0f, 0.05f) << "carries on from where it was";

    mover->stop();
    mover->resume();
    const float stopped = x();
    seconds(1.0f);
    EXPECT_EQ(x(), stopped) << "resume does not undo a stop";
    // After a stop, startMove goes back to the start index and not to the place where the mover
    // stopped.
    mover->setStartIndex(10);
    mover->startMove();
    EXPECT_NEAR(x(), 10.0f, 1e-4f);
}

TEST_F(SplineMovers, AMoverFromContentSetsOffAtStart)
{
    // Waypoint 1 is ten points along the path, so the bus begins at z = 10. At speed 5 a frame
    // moves it about 0.083, which keeps it within the 0.2 allowed. No test code starts it:
    // moveOnStart has to do that.
    load(R"({"objects": [
      {"name": "Loop", "components": [{"type": "SplinePath", "closed": true}], "children": [
        {"name": "Waypoint 0", "position": [0, 0, 0]}, {"name": "Waypoint 1", "position": [0, 0, 10]},
        {"name": "Waypoint 2", "position": [10, 0, 10]}]},
      {"name": "Bus", "components": [{"type": "SplineMover", "path": "/Loop", "speed": 5, "startIndex": 10,
        "moveOnStart": true, "atEnd": "Loop"}]}]})");
    step();
    const SplineMover& bus = component<SplineMover>("/Bus");
    EXPECT_TRUE(bus.isMoving());
    EXPECT_GE(bus.currentIndex(), 10);
    EXPECT_NEAR(bus.transform().position().z, 10.0f, 0.2f);
}
} // namespace
} // namespace bt::test
