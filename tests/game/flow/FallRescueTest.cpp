#include "game/flow/FallRescue.h"
#include "game/flow/GameController.h"

#include "engine/physics/Physics.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// A game controller with its spawn point near the origin, a road waypoint path far along +x, the
// player on foot and the player's car (registered by hand, as the controller's start spawns it).
const char* SCENE = R"({"objects": [
  {"name": "Spawn", "position": [0, 0, 0]},
  {"name": "Lane", "components": [{"type": "SplinePath"}], "children": [
    {"name": "Waypoint 0", "position": [100, 0, 0]}, {"name": "Waypoint 1", "position": [120, 0, 0]}]},
  {"name": "Game", "components": [{"type": "GameController", "spawnPoint": "/Spawn"}]},
  {"name": "Player", "tag": "Player", "position": [2, 0, 0], "components": [
    {"type": "RigidBody"}, {"type": "SphereCollider", "radius": 0.4}]},
  {"name": "Car", "position": [5, 0, 0], "components": [
    {"type": "RigidBody", "mass": 1000}, {"type": "BoxCollider", "size": [2, 1.5, 4]}]}]})";

class FallRescueTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        load(SCENE);
        component<GameController>("/Game").player = object("/Car").ref();
    }
};

TEST_F(FallRescueTest, APlayerOrCarBelowTheWorldIsPutBackAtTheNearestRoadOrSpawnPointAndLogged)
{
    struct Case
    {
        const char* what;
        const char* fallen;
        bt::Vec3 fellAt;
        bt::Vec3 backAt; // on the ground below the point it is put back at
        const char* logged;
    };
    const Case cases[] = {
        {"the player off the far end of the road", "/Player", {130, -40, 3}, {120, 0, 0}, "road /Lane/Waypoint 1"},
        {"the car off the edge near the start", "/Car", {-20, -60, 0}, {0, 0, 0}, "the spawn point"},
    };
    for (const Case& c : cases)
    {
        bt::SceneObject& fallen = object(c.fallen);
        const bt::Vec3 before = fallen.transform().position();
        bt::LogCapture log;
        fallen.transform().setPosition(c.fellAt);
        fallen.getComponent<bt::RigidBody>()->setVelocity(bt::Vec3(0, -30, 0));
        step(30);
        const bt::Vec3 p = fallen.transform().position();
        EXPECT_NEAR(p.x, c.backAt.x, 0.01f) << c.what;
        EXPECT_NEAR(p.z, c.backAt.z, 0.01f) << c.what;
        EXPECT_GT(p.y, -10.0f) << c.what;
        EXPECT_TRUE(log.contains(std::string(c.fallen) + " fell below the world")) << c.what << log.text();
        EXPECT_TRUE(log.contains(c.logged)) << c.what << log.text();
        fallen.transform().setPosition(before);
    }
    EXPECT_EQ(component<FallRescue>("/Game").rescues(), 2);
}
} // namespace
} // namespace game
