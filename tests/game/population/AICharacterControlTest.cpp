/*
 * Puts one pedestrian into a small street scene and checks how it walks, dies, wanders and comes
 * back from the pool. The fixture seeds the random numbers, loads the scene and runs one step, so
 * each test starts with a pedestrian that is already set up. Strikes are not simulated: struckBy
 * builds a contact by hand and passes it to onCollisionEnter, and the tests step once before they
 * look at the result. A missing AICharacterControl is then the sign that the pedestrian has died.
 */
#include "game/population/AICharacterControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "kits/walking/WalkAnimation.h"
#include "kits/walking/WalkingCharacter.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
// A pedestrian with two ragdoll bones on a walkable ground, two small islands of ground far apart,
// and the bodies that can strike it.
const char* STREET = R"({"objects": [
  {"name": "Navigation", "components": [{"type": "NavMeshSurface"}]},
  {"name": "Ground", "position": [0, -0.1, 0], "scale": [40, 0.2, 40],
   "components": [{"type": "BoxCollider"}, {"type": "NavigationInput"}]},
  {"name": "Island", "position": [400, -0.1, 0], "scale": [6, 0.2, 6],
   "components": [{"type": "BoxCollider"}, {"type": "NavigationInput"}]},
  {"name": "Ped", "tag": "Human", "position": [0, 0, 0], "components": [
    {"type": "RigidBody", "isKinematic": true},
    {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
    {"type": "NavAgent", "speed": 1.5, "areaMask": 1},
    {"type": "WalkingCharacter"},
    {"type": "AICharacterControl", "playerRoot": "/Ped/Figure"}],
   "children": [{"name": "Figure", "components": [{"type": "WalkAnimation"}], "children": [
     {"name": "Torso", "position": [0, 1.1, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.4, 0.6, 0.25]}]},
     {"name": "Head", "position": [0, 1.6, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider", "radius": 0.12}]}]}]},
  {"name": "Car", "position": [30, 5, 30], "components": [{"type": "RigidBody", "useGravity": false}],
   "children": [{"name": "Body", "children": [
     {"name": "Collider", "tag": "VehicleCollider", "components": [{"type": "BoxCollider"}]}]}]},
  {"name": "Runner", "tag": "Player", "position": [-30, 5, 30], "components": [
    {"type": "RigidBody", "useGravity": false}, {"type": "CapsuleCollider"}]},
  {"name": "Crate", "position": [30, 5, -30], "components": [{"type": "RigidBody", "useGravity": false},
    {"type": "BoxCollider"}]},
  {"name": "Wall", "tag": "VehicleCollider", "position": [-30, 5, -30], "components": [{"type": "BoxCollider"}]}]})";

class AICharacterControlTest : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        // Seeded before the load, so that random choices made while loading or in the first step
        // repeat as well.
        bt::Random::seed(3);
        load(STREET);
        step();
    }
    // Null once the pedestrian is dead, so look it up again after each step instead of keeping the
    // pointer.
    AICharacterControl* walker() { return object("/Ped").getComponent<AICharacterControl>(); }
    // A contact as physics reports it: the other side's collider and body (none for a static one).
    void struckBy(const std::string& path, float speed)
    {
        bt::SceneObject& other = object(path);
        bt::Collision hit;
        // Searched for in the children because the car has its body on the root and its collider
        // two levels below.
        hit.collider = bt::Ref<bt::Collider>(other.getComponentInChildren<bt::Collider>());
        // The wall has no body, so the speed given for it is dropped and the contact carries no
        // velocity of its own.
        if (bt::RigidBody* body = other.getComponent<bt::RigidBody>())
        {
            body->setVelocity({speed, 0, 0});
            hit.rigidBody = bt::Ref<bt::RigidBody>(body);
            hit.otherVelocity = body->velocity(); // the speed it struck with
        }
        walker()->onCollisionEnter(hit);
    }
    std::vector<bt::RigidBody*> bones() { return object("/Ped/Figure").getComponentsInChildren<bt::RigidBody>(); }
};

TEST_F(AICharacterControlTest, BonesAreFrozenAndTheirCollidersOffWhileItWalks)
{
    for (bt::RigidBody* bone : bones())
    {
        EXPECT_TRUE(bone->isKinematic());
    }
    for (bt::Collider* c : object("/Ped/Figure").getComponentsInChildren<bt::Collider>(true))
    {
        EXPECT_FALSE(c->enabled());
    }
    EXPECT_FALSE(component<bt::NavAgent>("/Ped").updateRotation);
}

TEST_F(AICharacterControlTest, OnlyACarOrThePlayerFasterThan3KillsIt)
{
    struct Case
    {
        const char* what;
        float speed;
        bool dies;
    };
    // One pedestrian goes through these cases in turn, so the deadly one must come last: after it
    // walker() is null and struckBy could not deliver another hit. The limit is strict, as 3.0
    // spares and 3.01 kills. The crate is fast but has neither tag, and the wall has the car's tag
    // but no body.
    const Case cases[] = {{"/Car", 3.0f, false},
                          {"/Runner", 3.0f, false},
                          {"/Crate", 20.0f, false},
                          {"/Wall", 20.0f, false},
                          {"/Car", 3.01f, true}};
    for (const Case& c : cases)
    {
        struckBy(c.what, c.speed);
        step();
        EXPECT_EQ(walker() == nullptr, c.dies) << c.what << " at " << c.speed;
    }
}

TEST_F(AICharacterControlTest, APlayerRunningIntoItKillsItToo)
{
    // Needs a test of its own, since the table above can hold just one death.
    struckBy("/Runner", 4.0f);
    step();
    EXPECT_EQ(walker(), nullptr);
}

TEST_F(AICharacterControlTest, ADeadPedestrianFallsAsARagdollCriesAndIsGoneTenSecondsLater)
{
    struckBy("/Car", 8.0f);
    step();
    bt::SceneObject& ped = object("/Ped");
    EXPECT_EQ(walker(), nullptr);
    EXPECT_EQ(ped.getComponent<bt::NavAgent>(), nullptr);
    EXPECT_FALSE(component<bt::WalkingCharacter>("/Ped").enabled());
    EXPECT_FALSE(component<bt::WalkAnimation>("/Ped/Figure").enabled());
    // The root stays kinematic and its capsule becomes a trigger, while the bones below are
    // released to fall.
    EXPECT_TRUE(component<bt::RigidBody>("/Ped").isKinematic());
    EXPECT_TRUE(component<bt::CapsuleCollider>("/Ped").isTrigger());
    EXPECT_NE(ped.getComponent<bt::AudioSource>(), nullptr);
    for (bt::RigidBody* bone : bones())
    {
        EXPECT_FALSE(bone->isKinematic());
    }
    for (bt::Collider* c : object("/Ped/Figure").getComponentsInChildren<bt::Collider>())
    {
        EXPECT_TRUE(c->enabled());
    }
    // At 60 steps to the second this is nine seconds after the death, and the 70 steps that follow
    // pass the tenth.
    step(9 * 60);
    EXPECT_NE(tryObject("/Ped"), nullptr);
    step(70);
    EXPECT_EQ(tryObject("/Ped"), nullptr);
}

TEST_F(AICharacterControlTest, ItWandersToPointsOfTheMeshAndAFailedSearchLeavesItWhereItIs)
{
    const bt::Vec3 start = object("/Ped").transform().position();
    int stayed = 0;
    for (int i = 0; i < 60; ++i)
    {
        const bt::Vec3 p = walker()->GetRandomTargetPoint();
        // The ground is 40 wide around 0, so its edges lie at 20; the island is 6 wide around 400,
        // so 397 to 403. Both get half a unit of slack.
        const bool onGround = std::abs(p.x) <= 20.5f && std::abs(p.z) <= 20.5f;
        const bool onIsland = std::abs(p.x - 400.0f) <= 3.5f && std::abs(p.z) <= 3.5f;
        // Compared exactly: a failed search must return the position itself, and no step runs in
        // this loop that could move it.
        const bool own = p == start;
        stayed += own ? 1 : 0;
        EXPECT_TRUE(onGround || onIsland || own) << p.x << ", " << p.z;
    }
    EXPECT_GT(stayed, 0) << "most random points fall between the islands";
    // Ground and island together span about -20 to 403 in x, so a size taken from the ground alone
    // would fail here.
    EXPECT_GT(walker()->boundsSize, 400.0f);

    step(600);
    EXPECT_GT(bt::math::length(object("/Ped").transform().position() - start), 1.0f) << "it walks off";
}
TEST_F(AICharacterControlTest, OneTakenBackToThePoolWhileRunningFromGunfireComesBackWalking)
{
    walker()->RunFrom({-5.0f, 0.0f, 0.0f});
    step();
    bt::NavAgent& agent = *object("/Ped").getComponent<bt::NavAgent>();
    ASSERT_TRUE(walker()->isRunning());
    EXPECT_EQ(agent.speed, AICharacterControl::RUN_SPEED);

    // No step runs between off and on, so the switch itself must end the run and restore the
    // scene's speed of 1.5.
    object("/Ped").setActive(false); // the clean-up pools it mid-run
    object("/Ped").setActive(true);  // and the spawner puts it back in the city
    EXPECT_FALSE(walker()->isRunning());
    EXPECT_EQ(agent.speed, 1.5f) << "its own pace, not a run with nothing to run from";
}
} // namespace
} // namespace game
