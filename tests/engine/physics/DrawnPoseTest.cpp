#include "tests/engine/physics/PhysicsFixture.h"

#include <cmath>

namespace bt::test
{
namespace
{
using DrawnPoses = PhysicsFixture;

float yawOf(const Quat& q)
{
    const Vec3 f = q * math::forward();
    return std::atan2(f.x, f.z) * math::RAD2DEG;
}

// A body gliding along x and turning about y, without gravity, with a child 1 m above it.
struct Glider
{
    SceneObject* body;
    SceneObject* child;
};

Glider makeGlider(SceneObject& body)
{
    RigidBody& rb = *body.getComponent<RigidBody>();
    rb.setUseGravity(false);
    rb.setAngularDrag(0.0f);
    rb.setVelocity(Vec3(6, 0, 0));
    rb.setAngularVelocity(Vec3(0, 0.5f, 0));
    SceneObject& child = body.world().createObject("Child", &body);
    child.transform().setLocalPosition(Vec3(0, 1, 0));
    return {&body, &child};
}
} // namespace

TEST_F(DrawnPoses, AMovingBodyIsDrawnAnEvenStepFurtherEveryFrameWhileItsSimulatedPoseKeepsTheFixedStep)
{
    for (const float fps : {60.0f, 144.0f})
    {
        SCOPED_TRACE(fps);
        const float dt = 1.0f / fps;
        Glider g = makeGlider(bodyBox("Glider" + std::to_string(int(fps)), Vec3(0, 5, 0)));
        step(3, dt); // under way
        Vec3 drawn = g.body->transform().drawnPosition();
        float yaw = yawOf(g.body->transform().drawnRotation());
        int framesWithoutStep = 0;
        for (int frame = 0; frame < 40; ++frame)
        {
            const Vec3 simulatedBefore = g.body->transform().position();
            step(1, dt);
            const Transform& t = g.body->transform();
            // The simulation moved or it did not; either way what is drawn moves on evenly.
            framesWithoutStep += t.position() == simulatedBefore ? 1 : 0;
            const Vec3 now = t.drawnPosition();
            EXPECT_NEAR(now.x - drawn.x, 6.0f * dt, 1e-3f);
            EXPECT_NEAR(yawOf(t.drawnRotation()) - yaw, 0.5f * math::RAD2DEG * dt, 0.01f);
            // The child rides along with the drawn body, not the simulated one.
            EXPECT_NEAR(glm::distance(g.child->transform().drawnPosition(), now + Vec3(0, 1, 0)), 0.0f, 1e-4f);
            // Drawn within one fixed step behind the simulation.
            EXPECT_LE(t.position().x - now.x, 6.0f * STEP + 1e-4f);
            EXPECT_GE(t.position().x - now.x, -1e-4f);
            drawn = now;
            yaw = yawOf(t.drawnRotation());
        }
        EXPECT_GT(framesWithoutStep, 0); // frames come faster than the 50 Hz simulation
        g.body->setActive(false);
    }
}

TEST_F(DrawnPoses, ABodyMovedByCodeOrAtRestIsDrawnWhereItIs)
{
    ground();
    SceneObject& resting = bodyBox("Resting", Vec3(5, 0.5f, 0));
    SceneObject& fixedBox = staticBox("Static", Vec3(-5, 2, 0));
    Glider g = makeGlider(bodyBox("Glider", Vec3(0, 5, 0)));
    step(5, 1.0f / 60.0f);
    step(1, 0.01f); // half-way between two steps: the glider is drawn behind its simulated pose
    ASSERT_GT(glm::distance(g.body->transform().drawnPosition(), g.body->transform().position()), 0.01f);

    g.body->transform().setPosition(Vec3(30, 5, 0)); // a teleport is not a motion
    EXPECT_EQ(g.body->transform().drawnPosition(), Vec3(30, 5, 0));
    EXPECT_EQ(g.child->transform().drawnPosition(), Vec3(30, 6, 0));
    steps(100);
    step(1, 0.01f);
    EXPECT_NEAR(glm::distance(resting.transform().drawnPosition(), resting.transform().position()), 0.0f, 1e-3f);
    EXPECT_EQ(fixedBox.transform().drawnPosition(), fixedBox.transform().position());
    EXPECT_EQ(fixedBox.transform().drawnLocalToWorld(), fixedBox.transform().localToWorld());
}
} // namespace bt::test
