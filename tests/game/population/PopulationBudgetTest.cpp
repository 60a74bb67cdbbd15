/*
 * Drives a pedestrian spawner through slow and fast frames and checks how many people stay out on
 * the street. The budget and the spawner sit on the same object: sustained frame times move the
 * budget's level, the level sets the spawner's human limit, and the spawner then moves people to
 * or from its pool. Tests load the scene, let one frame fill the crowd, change a setting or a
 * clock if needed, and then play frames of a chosen length. Frames of 30 ms count as over the
 * budget and frames of 5 ms as under it.
 */
#include "game/population/PopulationBudget.h"

#include "game/population/CreateAI.h"
#include "game/population/SpawnView.h"
#include "tests/game/population/PopulationScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::test
{
namespace
{
class PopulationBudgetTest : public PopulationScene
{
protected:
    void SetUp() override
    {
        PopulationScene::SetUp();
        // Has to follow the base SetUp, which picks the content folder and creates the directories
        // this file is written into.
        write("templates/people/walker.json", R"({"name": "Walker", "tag": "Human", "components": [
            {"type": "RigidBody", "isKinematic": true},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "AICharacterControl"}, {"type": "AiHuman"}]})");
    }

    // A spawner of 12 pedestrians on wide walkable ground, watched by a budget of 16.7 ms that
    // steps in 3 from the caps to a floor of 4, after 1 s over or under.
    void loadWatched(bool watchAnyRun, const std::string& extra = "")
    {
        // `extra` goes straight into the object list after Ground, so it must be empty or begin
        // with a comma.
        loadCity(R"({"type": "CreateAI", "createHumans": true, "maxHumans": 12, "humanSpacing": 2,
                     "humanTemplates": ["people/walker"]},
                    {"type": "PopulationBudget", "overSeconds": 1, "underSeconds": 1, "steps": 3,
                     "floorHumans": 4, "floorVehicles": 0, "watchAnyRun": )" +
                     std::string(watchAnyRun ? "true" : "false") + "}",
                 R"({"name": "Navigation", "components": [{"type": "NavMeshSurface"}]},
                    {"name": "Ground", "position": [0, -0.1, 0], "scale": [200, 0.2, 200],
                     "components": [{"type": "BoxCollider"}, {"type": "NavigationInput"}]})" +
                     extra);
        // One frame is enough for the first fill, so tests start from 12 people out.
        step();
    }
    PopulationBudget& budget() { return component<PopulationBudget>("/Spawner"); }
    // Frames of `frame` seconds for `seconds` of game time.
    void play(float frame, float seconds) { step(static_cast<int>(seconds / frame), frame); }
};

TEST_F(PopulationBudgetTest, SlowFramesShrinkTheCrowdStepByStepToTheFloorAndFastOnesGrowItBack)
{
    loadWatched(true);
    ASSERT_EQ(spawner().liveHumans(), 12) << "the first fill";
    // play() truncates: 2 / 0.03 gives 66 frames, or 1.98 s, too short for two steps of 1 s. At
    // level 2 of 3 the limit lies two thirds of the way from floor to cap: 4 + 8 * 2 / 3 = 9.33,
    // cut to 9.
    play(0.03f, 2.0f);
    EXPECT_EQ(budget().level(), 2);
    EXPECT_EQ(spawner().humanLimit(), 9);
    play(0.03f, 1.0f);
    EXPECT_EQ(spawner().liveHumans(), 9) << "the surplus out of view is back in the pool";
    EXPECT_EQ(spawner().availableHumanList.size(), 3u);
    play(0.03f, 20.0f);
    EXPECT_EQ(budget().level(), 0);
    EXPECT_EQ(spawner().liveHumans(), 4) << "the floor holds however slow the frames";
    play(0.005f, 20.0f);
    EXPECT_EQ(budget().level(), 3);
    EXPECT_EQ(spawner().humanLimit(), -1) << "back to the cap alone";
    EXPECT_EQ(spawner().liveHumans(), 12) << "the pool's pedestrians are out again";
    EXPECT_EQ(spawner().currentHumans, 12) << "reused, none made anew";
}

TEST_F(PopulationBudgetTest, OnlyWhatTheCameraDoesNotSeeGoesBackToThePool)
{
    loadWatched(true, R"(, {"name": "Eye", "position": [0, 2, -30], "components": [{"type": "Camera"}]})");
    // Noted before any slow frame, while the crowd is still complete, so the same people can be
    // looked up after the shrinking.
    std::vector<bt::ObjectRef> seen;
    for (bt::Transform* t : CreateAI::CROWD_CONTAINER->transform().children())
    {
        if (SpawnView::seen(*world, t->position(), CreateAI::HUMAN_VIEW_RADIUS))
        {
            seen.push_back(t->object().ref());
        }
    }
    // The camera must see some people but not the whole crowd; otherwise the test could not tell
    // sparing the visible from sparing everyone or no one.
    ASSERT_FALSE(seen.empty());
    ASSERT_LT(seen.size(), 12u);
    budget().floorHumans = 0; // all would go if none were in sight
    play(0.03f, 20.0f);
    // The limit reaches 0 while people remain out: being in sight outweighs the limit.
    EXPECT_EQ(spawner().humanLimit(), 0);
    EXPECT_EQ(spawner().liveHumans(), static_cast<int32_t>(seen.size()));
    for (const bt::ObjectRef& r : seen)
    {
        EXPECT_TRUE(r->activeSelf()) << "no one vanishes before the player's eyes";
    }
}

TEST_F(PopulationBudgetTest, AFixedStepRunIsNotWatchedUnlessTheWallClockKeepsItsPace)
{
    struct Case
    {
        const char* what;
        double wallPerFrame; // what the wall clock moves while the world steps 30 ms
        bool watched;
    };
    // Against world steps of 30 ms, the wall clock runs about 6.7 times as long, 30 times as
    // short, and equally long.
    const Case cases[] = {{"a sanitizer run, far slower than its frames say", 0.2, false},
                          {"a headless benchmark, far faster", 0.001, false},
                          {"a run on the wall clock", 0.03, true}};
    for (const Case& c : cases)
    {
        world->clearScene();
        loadWatched(false);
        double wall = 0.0;
        // Each read moves the wall clock on, so the table's figures hold for one read per frame.
        budget().clock = [&wall, &c] { return wall += c.wallPerFrame; };
        play(0.03f, 12.0f);
        EXPECT_EQ(budget().watching(), c.watched) << c.what;
        // The 30 ms frames are over budget in each case, so a crowd still at 12 shows that the run
        // was not watched.
        EXPECT_EQ(spawner().liveHumans(), c.watched ? 4 : 12) << c.what;
    }
}

TEST_F(PopulationBudgetTest, AFloorAboveTheCapsTheDensityLeavesStopsAtTheCaps)
{
    loadWatched(true);
    // Set after the fill, so the cap drops to 3 with 12 people already out. At level 0 the lower
    // of floor 4 and cap 3 must win, or the budget would ask for more people than the cap allows.
    spawner().maxHumans = 3; // a low density leaves caps under the floor
    play(0.03f, 20.0f);
    EXPECT_EQ(budget().level(), 0);
    EXPECT_EQ(spawner().humanLimit(), 3);
}
} // namespace
} // namespace game::test
