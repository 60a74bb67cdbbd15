// Tiny physics scenes built in code: boxes and spheres, static or on rigid bodies, and a
// component that records the contact hooks its object receives.
#pragma once

#include "engine/physics/Physics.h"
#include "tests/support/SceneFixture.h"

#include <string>
#include <vector>

namespace bt::test
{
class ContactRecorder : public Component
{
    BT_COMPONENT(ContactRecorder, Component)
public:
    std::vector<std::string> log; // "enter:Other", "exit:Other", "hit:Other"
    std::vector<Collision> collisions;
    int count(const std::string& entry) const;
    void onTriggerEnter(Collider& other) override { record("enter:" + other.name()); }
    void onTriggerExit(Collider& other) override { record("exit:" + other.name()); }
    void onCollisionEnter(const Collision& c) override
    {
        record("hit:" + (c.object() ? c.object()->name() : std::string("?")));
        collisions.push_back(c);
    }
    // Also into hookLog() as "Name:entry", which outlives the component.
    void record(const std::string& entry)
    {
        log.push_back(entry);
        hookLog().push_back(name() + ":" + entry);
    }
};

class PhysicsFixture : public SceneFixture
{
protected:
    PhysicsFixture();
    ~PhysicsFixture() override;

    static constexpr float STEP = 0.02f;
    PhysicsWorld& physics() { return world->system<PhysicsWorld>(); }
    // Frames of exactly one fixed step each.
    void steps(int n) { step(n, STEP); }

    SceneObject& makeObject(const std::string& name, const Vec3& position, SceneObject* parent = nullptr);
    BoxCollider& addBox(SceneObject& obj, const Vec3& size = Vec3(1.0f), bool trigger = false);
    // A static box collider on a new object.
    SceneObject& staticBox(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1.0f),
                           bool trigger = false);
    // A box with a rigid body (dynamic unless kinematic).
    SceneObject& bodyBox(const std::string& name, const Vec3& position, bool kinematic = false,
                         const Vec3& size = Vec3(1.0f), bool trigger = false);
    SceneObject& ground(); // a wide static floor with its top at y = 0
    ContactRecorder& recorder(SceneObject& obj);
    // Moves an object along x from `from` to `to` in equal moves, one fixed step after each.
    void sweepX(SceneObject& obj, float from, float to, int moves);
};
} // namespace bt::test
