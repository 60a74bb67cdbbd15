/*
 * Scene text goes through the loader and comes out as live physics objects, which are checked
 * first through their getters and then by simulating and casting rays. A second scene with a
 * wrongly typed value checks that loading fails with a usable error.
 */
#include "tests/engine/physics/PhysicsFixture.h"

namespace bt::test
{
namespace
{
using PhysicsContent = PhysicsFixture;

TEST_F(PhysicsContent, SceneFileSetsBodiesAndColliders)
{
    load(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"name": "Crate", "position": [0, 4, 0], "components": [
        {"type": "RigidBody", "mass": 3, "drag": 0.5, "freezeRotation": true},
        {"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 1, 0]}]},
      {"name": "Car", "position": [10, 0, 0], "components": [{"type": "RigidBody", "isKinematic": true, "useGravity": false}],
       "children": [{"name": "Front", "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 3,
                                                      "direction": 2, "isTrigger": true}]}]},
      {"name": "Ball", "position": [0, 0.5, 10], "components": [{"type": "SphereCollider", "radius": 0.5}]},
      {"name": "Level", "components": [{"type": "MeshCollider", "boxes": [{"center": [0, 0.5, -10], "size": [2, 1, 2]}]}]}
    ]})");
    const RigidBody& crate = component<RigidBody>("/Crate");
    EXPECT_EQ(crate.mass(), 3.0f);
    EXPECT_EQ(crate.drag(), 0.5f);
    EXPECT_TRUE(crate.freezeRotation());
    EXPECT_TRUE(component<RigidBody>("/Car").isKinematic());
    EXPECT_TRUE(component<CapsuleCollider>("/Car/Front").isTrigger());
    // Front has no body of its own, so its collider must attach to the one on its parent.
    EXPECT_EQ(component<Collider>("/Car/Front").attachedRigidBody(), Ref<RigidBody>(component<RigidBody>("/Car")));
    // At 50 Hz this is 3 s, enough for the crate to fall 4 m despite its drag.
    steps(150);
    // The crate's box sits one metre above its origin: the origin rests on the ground.
    EXPECT_NEAR(object("/Crate").transform().position().y, 0.0f, 0.05f);
    RaycastHit hit;
    // Direction 2 lays the capsule along z and its height includes the caps, so it spans z -1.5 to
    // 1.5: from -5 the ray travels 3.5.
    ASSERT_TRUE(Physics::raycast(Vec3(10, 0, -5), Vec3(0, 0, 1), hit));
    EXPECT_TRUE(hit.isTrigger);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    ASSERT_TRUE(Physics::raycast(Vec3(0, 5, -10), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.object(), &object("/Level"));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsContent, BadFieldValuesAreRefusedWithTheFieldNamed)
{
    LoadReport r = tryLoad(R"({"objects": [{"name": "A", "components": [{"type": "RigidBody", "mass": "heavy"}]}]})");
    EXPECT_FALSE(r.ok);
    // Stops here if the list is empty, since front() on an empty vector is undefined.
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(r.errors.front().find("RigidBody.mass"), std::string::npos) << r.errors.front();
}
} // namespace
} // namespace bt::test
