#include "tests/engine/physics/PhysicsFixture.h"

#include <string>

namespace bt::test
{
namespace
{
using Contacts = PhysicsFixture;

TEST_F(Contacts, TriggerEnterAndExitOnceForEachPairAndPeriod)
{
    struct Case
    {
        const char* what;
        bool moverKinematicBody; // otherwise the trigger zone has the body
        bool moverIsTrigger;
        bool zoneIsTrigger;
        bool zoneHasKinematicBody;
    };
    const Case cases[] = {
        {"kinematic body through a static trigger", true, false, true, false},
        {"trigger on a kinematic body through a static solid", true, true, false, false},
        {"two kinematic bodies, one a trigger (traffic cars)", true, false, true, true},
        {"two kinematic triggers", true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SceneObject& zone = c.zoneHasKinematicBody ? bodyBox("Zone", Vec3(0, 0, 0), true, Vec3(2), c.zoneIsTrigger)
                                                   : staticBox("Zone", Vec3(0, 0, 0), Vec3(2), c.zoneIsTrigger);
        SceneObject& mover = bodyBox("Mover", Vec3(-10, 0, 0), true, Vec3(1), c.moverIsTrigger);
        ContactRecorder& zoneLog = recorder(zone);
        ContactRecorder& moverLog = recorder(mover);
        sweepX(mover, -10.0f, 10.0f, 100);
        EXPECT_EQ(zoneLog.log, (std::vector<std::string>{"enter:Mover", "exit:Mover"})) << c.what;
        EXPECT_EQ(moverLog.log, (std::vector<std::string>{"enter:Zone", "exit:Zone"})) << c.what;
        world->destroyNow(zone);
        world->destroyNow(mover);
    }
}

TEST_F(Contacts, ManyPairsStartingAndEndingInOneStepReportEachOnce)
{
    // Thirty traffic cars leave a zone while thirty others drive in, all in the same step: the
    // exits are sorted together, which once read freed stack memory (the sanitizer build sees it).
    constexpr int CARS = 30;
    SceneObject& zone = staticBox("Zone", Vec3(0, 0, 0), Vec3(200, 4, 4), true);
    ContactRecorder& zoneLog = recorder(zone);
    std::vector<SceneObject*> leaving;
    std::vector<SceneObject*> arriving;
    std::vector<ContactRecorder*> leaverLogs;
    for (int i = 0; i < CARS; ++i)
    {
        const float x = -90.0f + 6.0f * static_cast<float>(i);
        leaving.push_back(&bodyBox("In" + std::to_string(i), Vec3(x, 0, 0), true));
        arriving.push_back(&bodyBox("Out" + std::to_string(i), Vec3(x, 0, 30), true));
        leaverLogs.push_back(&recorder(*leaving.back()));
    }
    steps(2);
    ASSERT_EQ(static_cast<int>(zoneLog.log.size()), CARS);
    for (int i = 0; i < CARS; ++i)
    {
        const float x = -90.0f + 6.0f * static_cast<float>(i);
        leaving[static_cast<size_t>(i)]->transform().setPosition(Vec3(x, 0, -30));
        arriving[static_cast<size_t>(i)]->transform().setPosition(Vec3(x, 0, 0));
    }
    steps(2);
    for (int i = 0; i < CARS; ++i)
    {
        const std::string n = std::to_string(i);
        EXPECT_EQ(zoneLog.count("enter:In" + n), 1) << n;
        EXPECT_EQ(zoneLog.count("exit:In" + n), 1) << n;
        EXPECT_EQ(zoneLog.count("enter:Out" + n), 1) << n;
        EXPECT_EQ(zoneLog.count("exit:Out" + n), 0) << n;
        EXPECT_EQ(leaverLogs[static_cast<size_t>(i)]->log, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
    }
    EXPECT_EQ(static_cast<int>(zoneLog.log.size()), 3 * CARS);
}

TEST_F(Contacts, TriggerEntersWhenShapesMeetNotWhenBoundsDo)
{
    SceneObject& zone = staticBox("Zone", Vec3(0, 0, 0), Vec3(2), true);
    SceneObject& ball = makeObject("Ball", Vec3(-3, 0, 0));
    ball.addComponent<RigidBody>().setKinematic(true);
    ball.addComponent<SphereCollider>().radius = 1.0f;
    ContactRecorder& log = recorder(zone);
    // Diagonal approach: at (-1.8, 1.8) the bounds overlap but the sphere is 0.13 m off the corner.
    ball.transform().setPosition(Vec3(-1.8f, 1.8f, 0));
    steps(2);
    EXPECT_TRUE(log.log.empty());
    ball.transform().setPosition(Vec3(-1.6f, 1.6f, 0));
    steps(2);
    EXPECT_EQ(log.log, std::vector<std::string>{"enter:Ball"});
}

TEST_F(Contacts, ObjectSwitchedOffInsideATriggerEndsQuietlyAndEntersAgainWhenBack)
{
    SceneObject& zone = staticBox("Zone", Vec3(0, 0, 0), Vec3(4), true);
    SceneObject& car = bodyBox("Car", Vec3(0, 0, 0), true);
    ContactRecorder& zoneLog = recorder(zone);
    ContactRecorder& carLog = recorder(car);
    steps(3);
    car.setActive(false); // into the pool
    steps(3);
    EXPECT_EQ(zoneLog.log, std::vector<std::string>{"enter:Car"});
    car.transform().setPosition(Vec3(50, 0, 0)); // taken out elsewhere: no contact
    car.setActive(true);
    steps(3);
    EXPECT_EQ(zoneLog.log, std::vector<std::string>{"enter:Car"});
    car.setActive(false);
    car.transform().setPosition(Vec3(0, 0, 0)); // back inside
    car.setActive(true);
    steps(3);
    EXPECT_EQ(zoneLog.log, (std::vector<std::string>{"enter:Car", "enter:Car"}));
    EXPECT_EQ(carLog.count("enter:Zone"), 2);
    EXPECT_EQ(carLog.count("exit:Zone"), 0);
}

TEST_F(Contacts, DisabledColliderLeavesAndComesBack)
{
    SceneObject& zone = staticBox("Zone", Vec3(0, 0, 0), Vec3(4), true);
    SceneObject& car = bodyBox("Car", Vec3(0, 0, 0), true);
    ContactRecorder& zoneLog = recorder(zone);
    steps(2);
    car.getComponent<Collider>()->setEnabled(false);
    steps(2);
    EXPECT_FALSE(Physics::raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 9.6f, Layers::ALL, QueryTriggers::Ignore));
    car.getComponent<Collider>()->setEnabled(true);
    steps(2);
    EXPECT_TRUE(Physics::raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 9.6f, Layers::ALL, QueryTriggers::Ignore));
    EXPECT_EQ(zoneLog.log, (std::vector<std::string>{"enter:Car", "enter:Car"}));
}

TEST_F(Contacts, HooksReachTheCollidersObjectAndItsBodysObjectOnce)
{
    // A car: body on the root, its collider on a grandchild (as car templates are built).
    SceneObject& car = makeObject("Car", Vec3(-10, 0, 0));
    car.addComponent<RigidBody>().setKinematic(true);
    SceneObject& shell = makeObject("Shell", Vec3(-10, 0, 0), &car);
    SceneObject& body = makeObject("Body", Vec3(-10, 0, 0), &shell);
    addBox(body);
    staticBox("Zone", Vec3(0, 0, 0), Vec3(2), true);
    ContactRecorder& rootLog = recorder(car);
    ContactRecorder& shellLog = recorder(shell);
    ContactRecorder& bodyLog = recorder(body);
    sweepX(car, -10.0f, 10.0f, 100);
    EXPECT_EQ(rootLog.log, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
    EXPECT_EQ(bodyLog.log, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
    EXPECT_TRUE(shellLog.log.empty());
}

TEST_F(Contacts, CollidersOfOneBodyNeverTouchEachOther)
{
    // A car's front trigger overlaps its own body box.
    SceneObject& car = bodyBox("Car", Vec3(0, 0, 0), true, Vec3(2, 1, 4));
    SceneObject& front = makeObject("Front", Vec3(0, 0, 2), &car);
    addBox(front, Vec3(2, 1, 2), true);
    staticBox("Wall", Vec3(0, 0, 20));
    ContactRecorder& carLog = recorder(car);
    ContactRecorder& frontLog = recorder(front);
    sweepX(car, 0.0f, 0.0f, 10);
    EXPECT_TRUE(carLog.log.empty());
    EXPECT_TRUE(frontLog.log.empty());
    // It still sees other things: move the car so that only its front reaches the wall.
    car.transform().setPosition(Vec3(0, 0, 17.9f));
    steps(2);
    EXPECT_EQ(frontLog.log, std::vector<std::string>{"enter:Wall"});
}

TEST_F(Contacts, LayerMatrixDecidesWhichLayersMeet)
{
    const int driver = 8;
    const int car = 9;
    Layers::setName(driver, "Driver");
    Layers::setName(car, "Car");
    Layers::setCollides(driver, car, false);
    SceneObject& floor = ground();
    floor.setLayer(car);
    SceneObject& bone = bodyBox("Bone", Vec3(0, 2, 0));
    bone.setLayer(driver);
    SceneObject& zone = staticBox("Zone", Vec3(5, 0, 0), Vec3(2), true);
    zone.setLayer(car);
    SceneObject& other = bodyBox("Other", Vec3(5, 5, 0), true);
    other.setLayer(driver);
    ContactRecorder& zoneLog = recorder(zone);
    steps(1);
    other.transform().setPosition(Vec3(5, 0, 0));
    steps(60);
    EXPECT_LT(bone.transform().position().y, -1.0f); // fell through the car layer
    EXPECT_TRUE(zoneLog.log.empty());
    // Changing an object's layer at run time takes effect.
    other.setLayer(Layers::DEFAULT);
    steps(2);
    EXPECT_EQ(zoneLog.log, std::vector<std::string>{"enter:Other"});
}

TEST_F(Contacts, CollisionEnterCarriesTheOtherColliderItsBodyAndTheImpactVelocity)
{
    SceneObject& floor = ground();
    SceneObject& box = bodyBox("Box", Vec3(0, 5.5f, 0));
    ContactRecorder& boxLog = recorder(box);
    ContactRecorder& floorLog = recorder(floor);
    steps(150);
    ASSERT_EQ(boxLog.collisions.size(), 1u); // resting afterwards does not repeat it
    ASSERT_EQ(floorLog.collisions.size(), 1u);
    const Collision& hit = boxLog.collisions[0];
    EXPECT_EQ(hit.collider, Ref<Collider>(floor.getComponent<Collider>()));
    EXPECT_FALSE(hit.rigidBody);
    // Fell 5 m: about 9.9 m/s; the floor comes up at the box.
    EXPECT_NEAR(hit.relativeVelocity.y, 9.9f, 0.4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
    const Collision& seen = floorLog.collisions[0];
    EXPECT_EQ(seen.rigidBody, Ref<RigidBody>(box.getComponent<RigidBody>()));
    EXPECT_NEAR(seen.relativeVelocity.y, -9.9f, 0.4f);
    EXPECT_NEAR(seen.normal.y, -1.0f, 1e-3f);
    // The speed the box struck with, though the step that reports the contact has stopped it.
    EXPECT_NEAR(seen.otherVelocity.y, -9.9f, 0.4f);
    EXPECT_EQ(hit.otherVelocity, Vec3(0.0f)) << "the floor has no body";
}

TEST_F(Contacts, NothingReachesAnObjectWaitingToBeDestroyed)
{
    staticBox("Zone", Vec3(0, 0, 0), Vec3(2), true);
    SceneObject& car = bodyBox("Car", Vec3(-3, 0, 0), true);
    recorder(car);
    world->destroy(car); // removed at the end of the frame
    car.transform().setPosition(Vec3(0, 0, 0));
    steps(1);
    EXPECT_TRUE(hookLog().empty());
}

// Adds a rigid body to its object on the first trigger contact, as a loose prop does.
class LooseOnContact : public Component
{
    BT_COMPONENT(LooseOnContact, Component)
public:
    void onTriggerEnter(Collider&) override
    {
        if (!getComponent<RigidBody>())
        {
            object().addComponent<RigidBody>();
            getComponent<Collider>()->setTrigger(false);
        }
    }
};
BT_REGISTER_COMPONENT(LooseOnContact)

TEST_F(Contacts, HookMayChangeThePhysicsItIsCalledFrom)
{
    ground();
    SceneObject& prop = staticBox("Prop", Vec3(0, 3, 0), Vec3(1), true);
    prop.addComponent<LooseOnContact>();
    SceneObject& car = bodyBox("Car", Vec3(-5, 3, 0), true);
    car.transform().setPosition(Vec3(0, 3, 0));
    steps(1);
    EXPECT_NE(prop.getComponent<RigidBody>(), nullptr);
    car.transform().setPosition(Vec3(-50, 3, 0));
    steps(150);
    EXPECT_NEAR(prop.transform().position().y, 0.5f, 0.05f);
}

// Kicks its body back up each time it lands, a given number of times: a ball bouncing on the road.
class Bouncer : public Component
{
    BT_COMPONENT(Bouncer, Component)
public:
    int kicksLeft = 3;
    float kickSpeed = 4.0f;
    float highest = 0.0f;     // since the latest landing
    std::vector<float> peaks; // the highest point of each hop
    void onCollisionEnter(const Collision&) override
    {
        if (kicksLeft < 3)
        {
            peaks.push_back(highest);
        }
        highest = transform().position().y;
        if (kicksLeft > 0)
        {
            --kicksLeft;
            getComponentInParent<RigidBody>()->setVelocity(Vec3(0, kickSpeed, 0));
        }
    }
    void onFixedUpdate() override { highest = std::max(highest, transform().position().y); }
};
BT_REGISTER_COMPONENT(Bouncer)

TEST_F(Contacts, ABouncingBodyGetsOneCollisionEnterPerTouch)
{
    enum class Shape
    {
        Box,
        Sphere,
        BoxOnAChild
    };
    struct Case
    {
        const char* what;
        Shape shape;
        float drop;      // height of the first fall
        float kickSpeed; // upward speed given at each landing
    };
    const Case cases[] = {
        {"a box", Shape::Box, 1.5f, 4.0f},
        {"a sphere", Shape::Sphere, 1.5f, 4.0f},
        {"low hops of a box", Shape::Box, 0.1f, 1.5f},
        {"a body whose collider sits on a child", Shape::BoxOnAChild, 1.5f, 4.0f},
    };
    for (const Case& c : cases)
    {
        world.reset();
        world = std::make_unique<World>();
        world->time().fixedDeltaTime = STEP;
        SceneObject& floor = ground();
        const float rest = c.shape == Shape::Box ? 0.5f : c.shape == Shape::Sphere ? 0.4f : 0.25f; // resting height
        SceneObject& ball = makeObject("Ball", Vec3(0, rest + c.drop, 0));
        // Kept level, so a hop lifts the whole body: a tilted box may rock on one corner and
        // never leave the ground, which is one long touch.
        ball.addComponent<RigidBody>().setFreezeRotation(true);
        switch (c.shape)
        {
        case Shape::Box:
            addBox(ball);
            break;
        case Shape::Sphere:
            ball.addComponent<SphereCollider>().radius = 0.4f;
            break;
        case Shape::BoxOnAChild:
            addBox(makeObject("Shell", ball.transform().position(), &ball), Vec3(1, 0.5f, 1));
            break;
        }
        Bouncer& bouncer = ball.addComponent<Bouncer>();
        bouncer.kickSpeed = c.kickSpeed;
        ContactRecorder& ballLog = recorder(ball);
        ContactRecorder& floorLog = recorder(floor);
        steps(400); // three hops, then it rests
        EXPECT_EQ(bouncer.kicksLeft, 0) << c.what;
        ASSERT_EQ(bouncer.peaks.size(), 3u) << c.what;
        const float rise = c.kickSpeed * c.kickSpeed / (2.0f * 9.81f);
        for (float peak : bouncer.peaks)
        {
            EXPECT_GT(peak, rest + 0.5f * rise) << c.what << ": each hop leaves the ground before the next touch";
        }
        EXPECT_EQ(ballLog.count("hit:Ground"), 4) << c.what << ": one per touch, none while resting";
        const auto hits = std::count_if(floorLog.log.begin(), floorLog.log.end(),
                                        [](const std::string& e) { return e.starts_with("hit:"); });
        EXPECT_EQ(hits, 4) << c.what;
    }
}
} // namespace
} // namespace bt::test
