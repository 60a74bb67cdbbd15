/*
 * Builds small physics scenes in the fixture's world and advances them in fixed steps. An object
 * is created and placed first, then given its body if it has one, then its box collider. Layer
 * settings are shared by the whole process, so they are reset both before and after each test.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include <algorithm>

namespace bt::test
{
BT_REGISTER_COMPONENT(ContactRecorder)

int ContactRecorder::count(const std::string& entry) const
{
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

PhysicsFixture::PhysicsFixture()
{
    Layers::reset();
    // Must match the frame length that steps() passes, so that one frame runs one physics step.
    world->time().fixedDeltaTime = STEP;
}

PhysicsFixture::~PhysicsFixture() { Layers::reset(); }

SceneObject& PhysicsFixture::makeObject(const std::string& name, const Vec3& position, SceneObject* parent)
{
    SceneObject& obj = world->createObject(name, parent);
    obj.transform().setPosition(position);
    return obj;
}

BoxCollider& PhysicsFixture::addBox(SceneObject& obj, const Vec3& size, bool trigger)
{
    BoxCollider& box = obj.addComponent<BoxCollider>();
    box.size = size;
    box.setTrigger(trigger);
    return box;
}

SceneObject& PhysicsFixture::staticBox(const std::string& name, const Vec3& position, const Vec3& size, bool trigger)
{
    SceneObject& obj = makeObject(name, position);
    addBox(obj, size, trigger);
    return obj;
}

SceneObject& PhysicsFixture::bodyBox(const std::string& name, const Vec3& position, bool kinematic, const Vec3& size,
                                     bool trigger)
{
    SceneObject& obj = makeObject(name, position);
    RigidBody& rb = obj.addComponent<RigidBody>();
    rb.setKinematic(kinematic);
    addBox(obj, size, trigger);
    return obj;
}

SceneObject& PhysicsFixture::ground() { return staticBox("Ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100)); }

ContactRecorder& PhysicsFixture::recorder(SceneObject& obj)
{
    ContactRecorder* r = obj.getComponent<ContactRecorder>();
    // Repeated calls for one object return the same recorder, so its log is not split.
    return r ? *r : obj.addComponent<ContactRecorder>();
}
void PhysicsFixture::sweepX(SceneObject& obj, float from, float to, int moves)
{
    for (int i = 0; i <= moves; ++i)
    {
        const Vec3 p = obj.transform().position();
        // The loop places the object moves + 1 times: 4 moves give t = 0, 0.25, 0.5, 0.75, 1 and
        // five steps. With 0 moves it goes straight to `to`, avoiding a division by zero.
        const float t = moves > 0 ? static_cast<float>(i) / static_cast<float>(moves) : 1.0f;
        obj.transform().setPosition(Vec3(from + (to - from) * t, p.y, p.z));
        steps(1);
    }
}
} // namespace bt::test
