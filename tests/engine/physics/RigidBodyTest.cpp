/*
 * Checks how rigid bodies and their objects' transforms drive each other: a dynamic body writes
 * its simulated pose back, while a kinematic one follows the pose set by code. Further tests
 * change the set-up while it runs, by adding a body, switching its mode, re-parenting a collider
 * or removing the floor, and others measure forces and joints. Expected values come from the 0.02
 * s step, so 50 steps are one second.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include <btBulletDynamicsCommon.h>

namespace bt::test
{
namespace
{
using RigidBodies = PhysicsFixture;

TEST_F(RigidBodies, DynamicBodyFallsOntoTheGroundAndWritesItsPoseBack)
{
    ground();
    SceneObject& box = bodyBox("Box", Vec3(0, 3, 0));
    steps(150);
    // At rest the centre is half the box's 1 m height above the floor.
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(box.getComponent<RigidBody>()->velocity().y, 0.0f, 0.05f);
}

TEST_F(RigidBodies, WithoutGravityABodyKeepsItsVelocity)
{
    SceneObject& box = bodyBox("Box", Vec3(0, 3, 0));
    RigidBody& rb = *box.getComponent<RigidBody>();
    rb.setUseGravity(false);
    rb.setVelocity(Vec3(1, 0, 0));
    steps(50);
    // 50 steps of 0.02 s at 1 m/s cover 1 m.
    EXPECT_NEAR(box.transform().position().x, 1.0f, 0.02f);
    EXPECT_NEAR(box.transform().position().y, 3.0f, 1e-4f);
}

TEST_F(RigidBodies, KinematicBodyFollowsItsTransformAndReadsTheVelocityCodeSet)
{
    SceneObject& car = bodyBox("Car", Vec3(0, 0, 0), true);
    RigidBody& rb = *car.getComponent<RigidBody>();
    for (int i = 1; i <= 10; ++i)
    {
        car.transform().setPosition(Vec3(0.1f * static_cast<float>(i), 0, 0));
        steps(1);
    }
    EXPECT_NEAR(car.transform().position().x, 1.0f, 1e-5f);
    // Bullet's own body must have moved too, not only the object's transform, or contacts and
    // queries would use an old place.
    EXPECT_NEAR(rb.bulletBody()->getWorldTransform().getOrigin().x(), 1.0f, 1e-5f);
    EXPECT_EQ(rb.velocity(), Vec3(0.0f)); // its motion is not a velocity it was given
    rb.setVelocity(Vec3(0, 0, 7));
    steps(1);
    EXPECT_EQ(rb.velocity(), Vec3(0, 0, 7));
    EXPECT_NEAR(car.transform().position().z, 0.0f, 1e-6f); // and a set velocity does not move it
}

TEST_F(RigidBodies, KinematicSwitchesBothWays)
{
    SceneObject& box = bodyBox("Box", Vec3(0, 10, 0));
    RigidBody& rb = *box.getComponent<RigidBody>();
    steps(10);
    const float fallen = box.transform().position().y;
    EXPECT_LT(fallen, 10.0f);
    rb.setKinematic(true);
    steps(20);
    EXPECT_FLOAT_EQ(box.transform().position().y, fallen);
    // The speed gained in the fall is dropped on becoming kinematic, so the body later starts
    // again from rest.
    EXPECT_EQ(rb.velocity(), Vec3(0.0f));
    rb.setKinematic(false);
    steps(10);
    // Ten steps are 0.2 s. Under normal gravity that gives a drop of about 0.2 m and a speed near
    // 2 m/s, so both limits leave room.
    EXPECT_LT(box.transform().position().y, fallen - 0.1f);
    EXPECT_LT(rb.velocity().y, -1.0f);
}

TEST_F(RigidBodies, ARigidBodyAddedAtRunTimeTakesOverAStaticPropsCollider)
{
    ground();
    SceneObject& prop = staticBox("Prop", Vec3(0, 5, 0));
    steps(5);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_FALSE(hit.rigidBody);
    RigidBody& rb = prop.addComponent<RigidBody>();
    EXPECT_EQ(rb.mass(), 1.0f);
    EXPECT_TRUE(rb.useGravity());
    EXPECT_FALSE(rb.isKinematic());
    // The collider belongs to the new body at once, before any step has run.
    EXPECT_EQ(prop.getComponent<Collider>()->attachedRigidBody(), Ref<RigidBody>(rb));
    steps(150);
    EXPECT_NEAR(prop.transform().position().y, 0.5f, 0.05f);
    ASSERT_TRUE(Physics::raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.rigidBody, Ref<RigidBody>(rb));
    // The prop rests with its centre at 0.5, so its top is at 1.0.
    EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);
}

TEST_F(RigidBodies, ABodyMovedByCodeIsTeleportedAndARemovedFloorLetsItFall)
{
    SceneObject& floor = ground();
    SceneObject& box = bodyBox("Box", Vec3(0, 0.5f, 0));
    steps(100); // settles and sleeps
    // The position set by code has to win over the simulated one; otherwise the next step would
    // write the old place back.
    box.transform().setPosition(Vec3(20, 0.5f, 0));
    steps(1);
    EXPECT_NEAR(box.transform().position().x, 20.0f, 1e-3f);
    steps(50);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    floor.setActive(false);
    // 0.4 s without a floor is enough to fall more than the 0.5 m to y = 0.
    steps(20);
    EXPECT_LT(box.transform().position().y, 0.0f);
}

TEST_F(RigidBodies, ReparentedColliderJoinsTheNewParentsBody)
{
    SceneObject& car = bodyBox("Car", Vec3(0, 0, 0), true);
    SceneObject& crate = staticBox("Crate", Vec3(5, 0, 0));
    EXPECT_FALSE(crate.getComponent<Collider>()->attachedRigidBody());
    crate.transform().setParent(&car.transform());
    steps(1);
    EXPECT_EQ(crate.getComponent<Collider>()->attachedRigidBody(), Ref<RigidBody>(car.getComponent<RigidBody>()));
    // The crate keeps its 5 m offset from the car, so it is now at (5, 0, 10), right under the
    // ray. No step runs before the query.
    car.transform().setPosition(Vec3(0, 0, 10));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(5, 5, 10), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, Ref<Collider>(crate.getComponent<Collider>()));
}

TEST_F(RigidBodies, FreezeRotationKeepsAnOffCentreHitBodyUpright)
{
    SceneObject& box = bodyBox("Box", Vec3(0, 3, 0));
    RigidBody& rb = *box.getComponent<RigidBody>();
    rb.setUseGravity(false);
    rb.setFreezeRotation(true);
    // The push acts on the box's upper edge, 0.5 m off centre in x and y, and would normally spin
    // it. With rotation frozen only the motion along z remains: 5 units of impulse on mass 1 give
    // 5 m/s, or about 1 m in ten steps.
    rb.addForceAtPosition(Vec3(0, 0, 5), Vec3(0.5f, 3.5f, 0), ForceMode::Impulse);
    steps(10);
    EXPECT_NEAR(math::angleBetween(box.transform().rotation(), Quat(1, 0, 0, 0)), 0.0f, 1e-3f);
    EXPECT_GT(box.transform().position().z, 0.5f);
}

TEST_F(RigidBodies, ExplosionLiftsBodiesBesideItAndFallsOffToNothingAtTheRadius)
{
    // Against a radius of 10 around the origin, Near at 2 m and Mid at 5 m are inside, and Far is
    // outside even at its closest face, 11.5 m away.
    SceneObject& near = bodyBox("Near", Vec3(2, 0, 0));
    SceneObject& far = bodyBox("Far", Vec3(12, 0, 0));
    SceneObject& mid = bodyBox("Mid", Vec3(-5, 0, 0));
    for (SceneObject* o : {&near, &far, &mid})
    {
        o->getComponent<RigidBody>()->setUseGravity(false);
        o->getComponent<RigidBody>()->addExplosionForce(1000.0f, Vec3(0, 0, 0), 10.0f, 3.0f);
    }
    steps(1);
    const Vec3 vNear = near.getComponent<RigidBody>()->velocity();
    const Vec3 vMid = mid.getComponent<RigidBody>()->velocity();
    EXPECT_GT(vNear.x, 0.0f);
    EXPECT_GT(vNear.y, 0.0f); // lifted: pushed as from a centre 3 m lower
    EXPECT_LT(vMid.x, 0.0f);
    EXPECT_GT(glm::length(vNear), glm::length(vMid)); // falls off with distance
    EXPECT_EQ(far.getComponent<RigidBody>()->velocity(), Vec3(0.0f));
    // Applied for one step only: the velocity stays as it was after it.
    steps(5);
    EXPECT_NEAR(glm::length(near.getComponent<RigidBody>()->velocity() - vNear), 0.0f, 1e-4f);
}

TEST_F(RigidBodies, ForceModesScaleByMassOrNot)
{
    struct Case
    {
        ForceMode mode;
        float expectedSpeed; // mass 2, 10 units along x, one 0.02 s step
    };
    // The expected speeds are 0.1, 0.2, 5 and 10. Force and Impulse are divided by the mass of 2,
    // and Force and Acceleration are multiplied by the step's length.
    for (const Case& c : {Case{ForceMode::Force, 10.0f / 2 * STEP}, Case{ForceMode::Acceleration, 10.0f * STEP},
                          Case{ForceMode::Impulse, 10.0f / 2}, Case{ForceMode::VelocityChange, 10.0f}})
    {
        SceneObject& box = bodyBox("Box", Vec3(0, 0, 0));
        RigidBody& rb = *box.getComponent<RigidBody>();
        rb.setUseGravity(false);
        rb.setMass(2.0f);
        rb.addForce(Vec3(10, 0, 0), c.mode);
        steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        // The next box is created in the same place and would collide with this one.
        world->destroyNow(box);
    }
}

TEST_F(RigidBodies, TinyTimeScaleStopsTheSimulation)
{
    SceneObject& box = bodyBox("Box", Vec3(0, 5, 0));
    // Small but not zero: 100 frames of 1/60 s add up to under 2e-9 s of scaled time, far short of
    // one fixed step, so nothing may move.
    world->time().timeScale = 1e-9f;
    step(100, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(box.transform().position().y, 5.0f);
}

TEST_F(RigidBodies, RagdollChainFallsAsOneAndSwitchesWithItsBodies)
{
    ground();
    // Three boxes stacked as a limb, each a child of the one above (as bones are), joined at
    // their touching faces.
    SceneObject& top = bodyBox("Top", Vec3(0, 6, 0), true);
    SceneObject& mid = bodyBox("Mid", Vec3(0, 5, 0), true);
    SceneObject& low = bodyBox("Low", Vec3(0, 4, 0), true);
    mid.transform().setParent(&top.transform());
    low.transform().setParent(&mid.transform());
    ConeTwistJoint& j1 = mid.addComponent<ConeTwistJoint>();
    j1.connectedBody = Ref<RigidBody>(top.getComponent<RigidBody>());
    // In Mid's own space this is its top face, at y = 5.5 in the world, where Top ends. The hinge
    // below does the same at y = 4.5.
    j1.anchor = Vec3(0, 0.5f, 0);
    j1.axis = Vec3(0, 1, 0);
    HingeJoint& j2 = low.addComponent<HingeJoint>();
    j2.connectedBody = Ref<RigidBody>(mid.getComponent<RigidBody>());
    j2.anchor = Vec3(0, 0.5f, 0);
    j2.useLimits = true;
    steps(20);
    EXPECT_FLOAT_EQ(low.transform().position().y, 4.0f); // kinematic: held where the code put it
    // The bodies become dynamic only after the kinematic hold has been checked, and all before the
    // next step, so none falls while its neighbour is still held.
    for (SceneObject* o : {&top, &mid, &low})
    {
        o->getComponent<RigidBody>()->setKinematic(false);
    }
    // A sideways push on the lowest box makes the chain topple instead of landing as a straight
    // stack.
    low.getComponent<RigidBody>()->addForce(Vec3(3, 0, 0), ForceMode::VelocityChange);
    steps(150);
    ASSERT_NE(j1.bulletConstraint(), nullptr);
    ASSERT_NE(j2.bulletConstraint(), nullptr);
    // The joints held: neighbours stay about one box apart wherever they fell.
    EXPECT_NEAR(glm::length(top.transform().position() - mid.transform().position()), 1.0f, 0.1f);
    // The objects are nested, so this also shows that a parent's motion is not added a second time
    // to its child's simulated pose.
    EXPECT_NEAR(glm::length(mid.transform().position() - low.transform().position()), 1.0f, 0.1f);
    // A stack still standing on the ground would have its top box at y = 2.5, so a value under 2
    // means the chain folded.
    EXPECT_LT(top.transform().position().y, 2.0f);
}
} // namespace
} // namespace bt::test
