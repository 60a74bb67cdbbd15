/*
 * Drives navigation agents through small scenes that are baked from text, and checks what game
 * code can observe: position, velocity, path state and remaining distance. Most tests load a
 * scene, step once so that the agent is placed on the mesh, set a destination and step on. A
 * destination is accepted or refused at once, but steering along it begins with the next step.
 * AgentMeddler lets a test interfere from inside another component's update, between frames' fixed
 * points. Where a test runs several cases, a new World per case keeps agents and mesh from leaking
 * into the next.
 */
#include "tests/engine/navigation/NavTestScene.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace bt::test
{
// Does something to another object's agent in its own update, as game code does mid-frame.
class AgentMeddler : public Component
{
    BT_COMPONENT(AgentMeddler, Component)
public:
    ObjectRef target;
    std::string action;
    int atFrame = 0;
    int frame = 0;
    static void describe(TypeBuilder<AgentMeddler>& t)
    {
        // The action is left out here, so scene text cannot set it; the test assigns it after
        // loading.
        t.field("target", &AgentMeddler::target).field("atFrame", &AgentMeddler::atFrame);
    }
    void onUpdate() override
    {
        // The reference is resolved anew in each update, because the target may have been
        // destroyed since the last one.
        SceneObject* t = target.get();
        // The count goes up before it is compared, so the first update is frame 1 and the default
        // atFrame of 0 does not match it. The action runs in the one update where the numbers
        // meet.
        if (++frame != atFrame || !t)
        {
            return;
        }
        NavAgent* a = t->getComponent<NavAgent>();
        if (action == "disable")
        {
            a->setEnabled(false);
        }
        else if (action == "deactivate")
        {
            t->setActive(false);
        }
        else if (action == "warp")
        {
            a->warp({5, 0, 5});
        }
        else if (action == "destroy")
        {
            world().destroy(*t);
        }
        else if (action == "destroyNow")
        {
            world().destroyNow(*t);
        }
        else if (action == "retarget")
        {
            a->setDestination({-8, 0, 8});
        }
    }
};
BT_REGISTER_COMPONENT(AgentMeddler)

namespace
{
using NavAgentTest = NavScene;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(NavAgentTest, ReachesItsTargetAndStopsWithinItsStoppingDistance)
{
    for (float stopping : {0.0f, 1.5f})
    {
        world = std::make_unique<World>();
        load(navScene({navGround(30, 30),
                       navAgentObject("A", {-8, 0, 0}, R"("stoppingDistance": )" + std::to_string(stopping))}));
        step();
        NavAgent& a = agent("/A");
        ASSERT_TRUE(a.isOnNavMesh());
        ASSERT_TRUE(a.setDestination({8, 0, 0}));
        // Arrival is given 300 steps at most, so an agent that gets stuck fails here instead of
        // looping forever.
        ASSERT_TRUE(stepUntil([&] { return !a.pathPending() && a.remainingDistance() <= stopping + 0.1f; }, 300));
        step(60); // let it come to rest
        const Vec3 at = object("/A").transform().position();
        EXPECT_LE(flatDistance(at, {8, 0, 0}), stopping + 0.15f) << stopping;
        // Together with the check above this gives a band: for 1.5 the agent must rest between 1.0
        // and 1.65 m from the goal. For 0 the lower bound is negative and cannot fail.
        EXPECT_GE(flatDistance(at, {8, 0, 0}), stopping - 0.5f) << "it must not run into the goal, " << stopping;
        EXPECT_LT(glm::length(a.velocity()), 0.05f);
        EXPECT_LT(glm::length(a.desiredVelocity()), 0.1f) << "a walker picks its next goal once this drops";
        EXPECT_LE(a.remainingDistance(), stopping + 0.15f);
        EXPECT_TRUE(a.hasPath());
        EXPECT_EQ(a.pathStatus(), PathStatus::Complete);
    }
}

TEST_F(NavAgentTest, PathIsPendingFromANewDestinationUntilTheCrowdSteersAlongIt)
{
    load(navScene({navGround(30, 30), navAgentObject("A", {-8, 0, 0})}));
    step();
    NavAgent& a = agent("/A");
    ASSERT_TRUE(a.setDestination({8, 0, 3}));
    // No step has run since the call, so there is neither a path nor a steering velocity, and the
    // distance is infinite. Code that waits for arrival can therefore not mistake a new order for
    // a finished one.
    EXPECT_TRUE(a.pathPending());
    EXPECT_FALSE(a.hasPath());
    EXPECT_TRUE(std::isinf(a.remainingDistance()));
    EXPECT_EQ(a.desiredVelocity(), Vec3(0.0f));
    step(1, 0.05f);
    EXPECT_FALSE(a.pathPending());
    EXPECT_TRUE(a.hasPath());
    const Vec3 desired = a.desiredVelocity();
    EXPECT_NEAR(glm::length(desired), a.speed, 0.1f) << "the steering velocity, at full speed";
    // The straight line runs from (-8, 0, 0) to (8, 0, 3), and a dot product above 0.99 allows
    // about 8 degrees off it.
    EXPECT_GT(glm::dot(glm::normalize(desired), glm::normalize(Vec3(16, 0, 3))), 0.99f);
    // One step of 0.05 s can add at most acceleration times 0.05 to a body that started at rest.
    EXPECT_LE(glm::length(a.velocity()), a.acceleration * 0.05f + 1e-3f) << "the body itself still accelerates";
    EXPECT_NEAR(a.remainingDistance(), glm::length(Vec2(16, 3)), 0.5f);
}

TEST_F(NavAgentTest, WithPositionUpdatesOffTheAgentRunsAheadAndTheObjectStays)
{
    load(navScene({navGround(30, 30), navAgentObject("A", {-8, 0, 0}, R"("updatePosition": false)")}));
    step();
    NavAgent& a = agent("/A");
    ASSERT_TRUE(a.setDestination({8, 0, 0}));
    step(60);
    // An exact comparison, since with updates off the transform must not be written at all, not
    // even with a nearly equal value.
    EXPECT_EQ(object("/A").transform().position(), Vec3(-8, 0, 0));
    EXPECT_GT(a.nextPosition().x, -6.0f);
    a.setUpdatePosition(true);
    step();
    EXPECT_NEAR(object("/A").transform().position().x, a.nextPosition().x, 1e-4f) << "switched on: the object follows";
}

TEST_F(NavAgentTest, ADestinationOffTheMeshFailsQuietlyAndTheAgentStands)
{
    load(navScene({navGround(30, 30), navAgentObject("A", {-8, 0, 0})}));
    step();
    NavAgent& a = agent("/A");
    LogCapture log;
    // One point far beside the ground, one 30 m above it, and one that is not a number.
    const Vec3 offMesh[] = {{100, 0, 100}, {0, 30, 0}, {NaN, 0, 0}};
    for (const Vec3& target : offMesh)
    {
        // Each round first gives the agent a valid path and some speed, so the checks below show
        // that the refused call cleared them.
        ASSERT_TRUE(a.setDestination({8, 0, 0}));
        step(10);
        EXPECT_FALSE(a.setDestination(target));
        EXPECT_FALSE(a.hasPath());
        EXPECT_FALSE(a.pathPending());
        // A refused destination leaves 0 here, unlike a pending one, which reports infinity.
        EXPECT_EQ(a.remainingDistance(), 0.0f);
        step(60);
        EXPECT_LT(glm::length(a.velocity()), 0.05f) << "it stands";
    }
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(NavAgentTest, AnAgentSwitchedOnAgainStartsFromWhereItsObjectWasMoved)
{
    // The object or just its agent component is switched off. With position updates off, the
    // agent's own position has drifted away from the object's, so the cases tell which of the two
    // is used on return.
    const struct
    {
        const char* fields;
        bool wholeObject;
    } cases[] = {{R"("updatePosition": true)", true},
                 {R"("updatePosition": false)", true},
                 {R"("updatePosition": false)", false}};
    for (const auto& c : cases)
    {
        world = std::make_unique<World>();
        load(navScene({navGround(30, 30), navAgentObject("A", {-8, 0, 0}, c.fields)}));
        step();
        NavAgent& a = agent("/A");
        ASSERT_TRUE(a.setDestination({8, 0, 0}));
        step(20);
        SceneObject& obj = object("/A");
        c.wholeObject ? obj.setActive(false) : a.setEnabled(false);
        EXPECT_FALSE(a.isOnNavMesh());
        // Moved while the agent is off, so no frame sees the jump; switching on must read the
        // transform itself.
        obj.transform().setPosition({4, 0, -6});
        c.wholeObject ? obj.setActive(true) : a.setEnabled(true);
        // Checked before any step: enabling puts the agent on the mesh at once.
        EXPECT_TRUE(a.isOnNavMesh());
        EXPECT_LT(flatDistance(a.nextPosition(), {4, 0, -6}), 0.01f) << c.fields;
        EXPECT_FALSE(a.hasPath()) << "a pooled agent starts without its old path";
        step(10);
        EXPECT_LT(flatDistance(a.nextPosition(), {4, 0, -6}), 0.05f) << "and stays there";
    }
}

TEST_F(NavAgentTest, AnObjectMovedByOtherCodeTakesItsAgentAlong)
{
    // The wall covers x from -10 to 10 on ground that reaches 15, so the two sides are joined
    // round its ends.
    load(navScene({navGround(30, 30), navBox("Wall", {0, 1.5f, 0}, {20, 3, 1}, "NotWalkable"),
                   navAgentObject("A", {-3, 0, -5})}));
    step();
    NavAgent& a = agent("/A");
    ASSERT_TRUE(a.setDestination({3, 0, -5}));
    step(10);
    object("/A").transform().translate({0, 0, -1}, Space::World); // a nudge: slides along
    step();
    EXPECT_NEAR(a.nextPosition().z, -6.0f, 0.2f);
    object("/A").transform().setPosition({-3, 0, 6}); // a jump across the wall: placed again, same goal
    step();
    EXPECT_NEAR(a.nextPosition().z, 6.0f, 0.2f);
    // The goal set before the jump lies on the other side of the wall, so reaching it proves that
    // it survived the new placement and that the path was planned again.
    EXPECT_TRUE(stepUntil([&] { return flatDistance(a.nextPosition(), {3, 0, -5}) < 0.3f; }, 600));
}

TEST_F(NavAgentTest, WarpMovesAtOnceAndClearsThePath)
{
    load(navScene({navGround(30, 30), navAgentObject("A", {-8, 0, 0})}));
    step();
    NavAgent& a = agent("/A");
    ASSERT_TRUE(a.setDestination({8, 0, 0}));
    step(5);
    // A refused warp changes nothing and the old path stays, whereas a refused destination drops
    // it.
    EXPECT_FALSE(a.warp({40, 0, 0})) << "off the mesh";
    EXPECT_TRUE(a.hasPath());
    ASSERT_TRUE(a.warp({2, 0, 7}));
    EXPECT_LT(flatDistance(a.nextPosition(), {2, 0, 7}), 0.01f);
    EXPECT_LT(flatDistance(object("/A").transform().position(), {2, 0, 7}), 0.01f);
    EXPECT_FALSE(a.hasPath());
    step(10);
    EXPECT_LT(flatDistance(a.nextPosition(), {2, 0, 7}), 0.05f);
}

TEST_F(NavAgentTest, StoppedOrAtSpeedZeroTheAgentHoldsItsPathUntilItMayGoOn)
{
    load(navScene({navGround(30, 30), navAgentObject("A", {-8, 0, 0})}));
    step();
    NavAgent& a = agent("/A");
    ASSERT_TRUE(a.setDestination({8, 0, 0}));
    step(30);
    for (int way = 0; way < 2; ++way)
    {
        way == 0 ? a.setStopped(true) : a.setSpeed(0.0f);
        // The agent is still moving when it is told to hold, so it gets 60 steps to brake before
        // its position is taken as the reference.
        step(60);
        const float x = a.nextPosition().x;
        step(10);
        EXPECT_NEAR(a.nextPosition().x, x, 0.01f) << way;
        EXPECT_TRUE(a.hasPath()) << way;
        // Neither way needs a new destination to go on, since the path was kept.
        way == 0 ? a.setStopped(false) : a.setSpeed(3.5f);
        step(40);
        EXPECT_GT(a.nextPosition().x, x + 0.5f) << way;
    }
}

TEST_F(NavAgentTest, PathsFromTheAgentUseItsPositionAndAreas)
{
    // West covers x from -10 to -2, the road -2 to 2 and East 2 to 10. Mask 1 is the bit of area
    // 0, Walkable, so A may not step on the road, while B has the default mask.
    load(navScene({navBox("West", {-6, -0.5f, 0}, {8, 1, 10}), navBox("Road", {0, -0.5f, 0}, {4, 1, 10}, "Road"),
                   navBox("East", {6, -0.5f, 0}, {8, 1, 10}), navAgentObject("A", {-6, 0, 0}, R"("areaMask": 1)"),
                   navAgentObject("B", {-6, 0, 2})}));
    step();
    NavPath path;
    ASSERT_TRUE(agent("/A").calculatePath({6, 0, 0}, path));
    EXPECT_EQ(path.status, PathStatus::Partial) << "A keeps off the road";
    EXPECT_LT(flatDistance(path.corners.front(), {-6, 0, 0}), 0.01f);
    ASSERT_TRUE(agent("/B").calculatePath({6, 0, 0}, path));
    EXPECT_EQ(path.status, PathStatus::Complete);
    EXPECT_FALSE(agent("/B").calculatePath({60, 0, 0}, path));
    EXPECT_EQ(path.status, PathStatus::Invalid);

    // This goal is on A's own pad, so the same mask that cut the path above gives a complete one
    // here.
    ASSERT_TRUE(agent("/A").setDestination({-4, 0, 0}));
    step(2);
    EXPECT_EQ(agent("/A").pathStatus(), PathStatus::Complete);
}

TEST_F(NavAgentTest, EnablingDisablingWarpingAndDestroyingAgentsMidFrameIsSafe)
{
    const char* actions[] = {"disable", "deactivate", "warp", "destroy", "destroyNow", "retarget"};
    for (const char* action : actions)
    {
        world = std::make_unique<World>();
        std::vector<std::string> objects = {navGround(30, 30)};
        for (int i = 0; i < 6; ++i)
        {
            objects.push_back(
                navAgentObject("A" + std::to_string(i), {-8.0f, 0, -5.0f + 2.0f * static_cast<float>(i)}));
        }
        for (int i = 0; i < 6; ++i)
        {
            // Meddler i acts on agent i in its update number 3 + i, so the actions fall on updates
            // 3 to 8, one agent at a time, while the others keep walking. The 40 steps below cover
            // them.
            objects.push_back(R"({"name": "M)" + std::to_string(i) + R"(", "components": [{"type": "AgentMeddler",
                "target": "/A)" +
                              std::to_string(i) + R"(", "atFrame": )" + std::to_string(3 + i) + "}]}");
        }
        load(navScene(objects));
        for (int i = 0; i < 6; ++i)
        {
            component<AgentMeddler>("/M" + std::to_string(i)).action = action;
            ASSERT_TRUE(agent("/A" + std::to_string(i)).setDestination({8, 0, 0})) << action;
        }
        step(40);
        // Enabling again in the middle of a frame, after the agent went away.
        for (int i = 0; i < 6; ++i)
        {
            // Destroyed agents are no longer found and are skipped; the others must come back.
            if (SceneObject* o = tryObject("/A" + std::to_string(i)))
            {
                // Both switches are set, because the action may have turned off either the object
                // or the component.
                o->setActive(true);
                o->getComponent<NavAgent>()->setEnabled(true);
                EXPECT_TRUE(o->getComponent<NavAgent>()->isOnNavMesh()) << action;
            }
        }
        step(20);
        // A prefix test: it matches destroy and destroyNow, but not deactivate or disable.
        const bool gone = std::string(action).rfind("destroy", 0) == 0;
        EXPECT_EQ(tryObject("/A0") == nullptr, gone) << action;
    }
}

TEST_F(NavAgentTest, AgentsWaitForTheMeshOfTheirSceneAndFailCleanlyWithout)
{
    // Agent listed before the ground: placed once the mesh is baked.
    load(navScene({navAgentObject("A", {2, 0, 2}), navGround(30, 30)}));
    NavAgent& a = agent("/A");
    // There has been no step since loading, so this call itself has to bake the ground and place
    // the agent.
    EXPECT_TRUE(a.setDestination({-5, 0, -5})) << "asking bakes the waiting inputs";
    EXPECT_TRUE(a.isOnNavMesh());

    world = std::make_unique<World>();
    load(navScene({navAgentObject("B", {2, 0, 2})}));
    NavAgent& b = agent("/B");
    // Without any ground, further steps cannot place the agent, and the calls below must fail
    // without leaving a pending path.
    step(3);
    EXPECT_FALSE(b.isOnNavMesh());
    EXPECT_FALSE(b.setDestination({1, 0, 1}));
    EXPECT_FALSE(b.warp({1, 0, 1}));
    EXPECT_FALSE(b.pathPending());
    EXPECT_EQ(b.remainingDistance(), 0.0f);
    // With no place on the mesh the agent reports its object's position.
    EXPECT_EQ(b.nextPosition(), Vec3(2, 0, 2));
    NavPath path;
    EXPECT_FALSE(b.calculatePath({1, 0, 1}, path));
}
} // namespace
} // namespace bt::test
