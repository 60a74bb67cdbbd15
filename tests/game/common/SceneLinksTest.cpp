/*
 * Tests the answer to where the player is: on foot, in the car they drive, or nowhere. The fixture
 * loads a small scene, and the tests change the answer by publishing enter and leave events or by
 * destroying objects, then read it back as an object and as a position.
 */
#include "game/common/SceneLinks.h"

#include "game/common/GameEvents.h"
#include "game/flow/GameController.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// The car the player started with, the player on foot (the one with the on-foot controls), and a
// car they may take over.
class SceneLinksTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        // The positions all differ, so a position alone tells which object it came from.
        load(R"({"objects": [
            {"name": "OwnCar", "position": [0, 0, 100]},
            {"name": "GameController", "components": [{"type": "GameController", "player": "/OwnCar"}]},
            {"name": "Player", "position": [5, 0, 0], "components": [{"type": "OnFootController"}]},
            {"name": "Taken", "position": [-50, 0, 0]}]})");
    }
    const bt::SceneObject* whereabouts() { return SceneLinks::Instance->whereabouts(); }
};

TEST_F(SceneLinksTest, ThePlayerIsOnFootOrInTheCarTheyDriveWhicheverCarItIs)
{
    EXPECT_EQ(whereabouts(), &object("/Player")) << "play begins on foot";
    GameEvents::of(*world).publish(PlayerEnteredCar{object("/Taken"), nullptr});
    EXPECT_EQ(whereabouts(), &object("/Taken"));
    bt::Vec3 at;
    ASSERT_TRUE(SceneLinks::playerPosition(at));
    EXPECT_EQ(at, bt::Vec3(-50, 0, 0));

    // A leave event counts only if it names the car being driven; this one must change nothing.
    GameEvents::of(*world).publish(PlayerLeftCar{object("/OwnCar"), nullptr}); // not the car they are in
    EXPECT_EQ(whereabouts(), &object("/Taken"));
    GameEvents::of(*world).publish(PlayerLeftCar{object("/Taken"), nullptr});
    EXPECT_EQ(whereabouts(), &object("/Player"));
}

TEST_F(SceneLinksTest, WithoutThePlayerOnFootTheCarTheyStartedWithStandsInAndWithNeitherThereIsNone)
{
    // The order matters: the player goes first to show the fallback to the controller's car, then
    // that car goes too and leaves no answer.
    world->destroyNow(object("/Player"));
    EXPECT_EQ(whereabouts(), &object("/OwnCar"));
    world->destroyNow(object("/OwnCar"));
    EXPECT_EQ(whereabouts(), nullptr);
    bt::Vec3 at;
    EXPECT_FALSE(SceneLinks::playerPosition(at));
}
} // namespace
} // namespace game
