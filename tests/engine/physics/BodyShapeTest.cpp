#include "tests/engine/physics/PhysicsFixture.h"

namespace bt::test
{
namespace
{
using BodyShapes = PhysicsFixture;

// A kinematic car whose colliders sit on two child objects: a cab in front and a bed behind.
struct TwoPartCar
{
    SceneObject* root;
    SceneObject* cab;
    SceneObject* bed;
};

TwoPartCar makeCar(World& world, bool kinematic)
{
    TwoPartCar car{};
    car.root = &world.createObject("Car");
    car.root->addComponent<RigidBody>().setKinematic(kinematic);
    car.cab = &world.createObject("Cab", car.root);
    car.cab->transform().setLocalPosition(Vec3(0, 0, 1.5f));
    car.cab->addComponent<BoxCollider>().size = Vec3(2, 1, 1);
    car.bed = &world.createObject("Bed", car.root);
    car.bed->transform().setLocalPosition(Vec3(0, 0, -1.5f));
    car.bed->addComponent<BoxCollider>().size = Vec3(2, 1, 1);
    return car;
}
} // namespace

class BodyShapesWithCar : public BodyShapes
{
protected:
    TwoPartCar car;
    void SetUp() override { car = makeCar(*world, true); }
};

TEST_F(BodyShapesWithCar, RaysAndOverlapsNameTheChildColliderTheyMet)
{
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 1.5f), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.object(), car.cab);
    EXPECT_EQ(hit.rigidBody, Ref<RigidBody>(car.root->getComponent<RigidBody>()));
    ASSERT_TRUE(Physics::raycast(Vec3(0, 5, -1.5f), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.object(), car.bed);
    std::vector<Ref<Collider>> found = Physics::overlapSphere(Vec3(0, 0, -3), 1.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->object(), car.bed);
}

TEST_F(BodyShapesWithCar, TriggerContactNamesTheChildColliderAndMovesWithTheBody)
{
    SceneObject& zone = staticBox("Zone", Vec3(0, 0, -10), Vec3(2), true);
    ContactRecorder& log = recorder(zone);
    car.root->transform().setPosition(Vec3(0, 0, -7.5f)); // only the bed reaches the zone
    steps(2);
    EXPECT_EQ(log.log, std::vector<std::string>{"enter:Bed"});
    car.root->transform().setPosition(Vec3(0, 0, -10));
    steps(2);
    EXPECT_EQ(log.log, (std::vector<std::string>{"enter:Bed", "enter:Cab"}));
    // A child moved by code within its car keeps its place in the car's shape.
    car.cab->transform().setLocalPosition(Vec3(0, 0, 20));
    steps(2);
    EXPECT_EQ(log.log, (std::vector<std::string>{"enter:Bed", "enter:Cab", "exit:Cab"}));
}

TEST_F(BodyShapes, ScaleOfTheObjectAndItsParentsScalesColliders)
{
    SceneObject& parent = makeObject("Parent", Vec3(0, 0, 0));
    parent.transform().setLocalScale(Vec3(2, 2, 2));
    SceneObject& box = makeObject("Box", Vec3(10, 0, 0), &parent);
    box.transform().setLocalScale(Vec3(1, 3, 1));
    addBox(box);
    SceneObject& ball = makeObject("Ball", Vec3(-10, 0, 0), &parent);
    ball.addComponent<SphereCollider>().radius = 0.5f;
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(10, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f); // 1 x 3 x 2 = 6 m tall
    ASSERT_TRUE(Physics::raycast(Vec3(5, 0, 0), Vec3(1, 0, 0), hit));
    EXPECT_NEAR(hit.point.x, 9.0f, 1e-3f);
    ASSERT_TRUE(Physics::raycast(Vec3(-5, 0, 0), Vec3(-1, 0, 0), hit));
    EXPECT_NEAR(hit.point.x, -9.0f, 1e-3f);
    // Rescaled at run time (the box now sits at x = 5, 1 m wide): picked up at the next step.
    parent.transform().setLocalScale(Vec3(1, 1, 1));
    steps(1);
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), hit));
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
}

TEST_F(BodyShapes, MeshColliderOnAMovingBodyCollidesAsItsHull)
{
    ground();
    SceneObject& rock = makeObject("Rock", Vec3(0, 3, 0));
    rock.addComponent<RigidBody>();
    rock.addComponent<MeshCollider>().addBox(Vec3(0, 0, 0), Vec3(2, 1, 2));
    steps(150);
    EXPECT_NEAR(rock.transform().position().y, 0.5f, 0.06f);
}

TEST_F(BodyShapes, StepListenersRunInsideEachStepBeforeBulletSteps)
{
    SceneObject& box = bodyBox("Box", Vec3(0, 0, 0));
    RigidBody& rb = *box.getComponent<RigidBody>();
    rb.setUseGravity(false);
    std::vector<float> calls;
    const int id = physics().addStepListener([&](float dt) {
        calls.push_back(dt);
        rb.addForce(Vec3(10, 0, 0)); // a force applied here acts in this very step
    });
    steps(3);
    EXPECT_EQ(calls, (std::vector<float>{STEP, STEP, STEP}));
    EXPECT_NEAR(rb.velocity().x, 3 * 10.0f * STEP, 1e-4f);
    physics().removeStepListener(id);
    steps(3);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(BodyShapes, ExplosionByOverlapPushesOncePerColliderOfABodyAndSkipsChildColliders)
{
    // The game's explosion: every collider in the sphere whose own object has a rigid body pushes
    // that body. A body with two colliders on its own object is pushed twice; the car above has
    // its colliders on children, so they push nothing.
    SceneObject& crate = bodyBox("Crate", Vec3(3, 0, 0));
    crate.addComponent<SphereCollider>().radius = 0.6f;
    SceneObject& single = bodyBox("Single", Vec3(-3, 0, 0));
    TwoPartCar car = makeCar(*world, false);
    car.root->transform().setPosition(Vec3(0, 0, 4));
    for (SceneObject* o : {&crate, &single, car.root})
    {
        o->getComponent<RigidBody>()->setUseGravity(false);
    }
    steps(1);
    for (const Ref<Collider>& c : Physics::overlapSphere(Vec3(0, 0, 0), 10.0f))
    {
        if (RigidBody* rb = c->getComponent<RigidBody>())
        {
            rb->addExplosionForce(100.0f, Vec3(0, 0, 0), 10.0f, 3.0f);
        }
    }
    steps(1);
    const float crateSpeed = glm::length(crate.getComponent<RigidBody>()->velocity());
    const float singleSpeed = glm::length(single.getComponent<RigidBody>()->velocity());
    EXPECT_GT(singleSpeed, 0.0f);
    EXPECT_NEAR(crateSpeed, 2.0f * singleSpeed, 0.01f * singleSpeed);
    EXPECT_EQ(car.root->getComponent<RigidBody>()->velocity(), Vec3(0.0f));
}
} // namespace bt::test
