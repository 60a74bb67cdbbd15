// The physics of a world, over Bullet: keeps Bullet in step with the scene's rigid bodies,
// colliders and joints, steps it on the world's fixed step, and delivers trigger and collision
// hooks. Reach it with PhysicsWorld::get() (World::current().system<PhysicsWorld>()).
#pragma once

#include "engine/core/World.h"
#include "engine/physics/RaycastHit.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace bt
{
class Collider;
class RigidBody;
class Joint;

class PhysicsWorld : public System
{
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& get();

    btDiscreteDynamicsWorld& bulletWorld();
    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // Called inside each fixed step, after bodies are synced from their transforms and before
    // Bullet steps, with the step's duration (the vehicle kit applies its forces here).
    int addStepListener(std::function<void(float)> listener);
    void removeStepListener(int id);

    // Brings Bullet up to date with the scene now: new or changed colliders and bodies, and
    // objects moved by code. Steps and queries do this by themselves.
    void syncTransforms();
    // Steps Bullet once by dt (the frame loop does this through fixedStep).
    void step(float dt);
    // Number of fixed steps taken so far.
    uint64_t stepCount() const;

    // ---- queries (the Physics:: functions forward here)
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                 QueryTriggers triggers);
    int raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out, float maxDistance, uint32_t layerMask,
                   QueryTriggers triggers);
    int raycastNonAlloc(Vec3 origin, Vec3 direction, std::span<RaycastHit> hits, float maxDistance,
                        uint32_t layerMask, QueryTriggers triggers);
    int overlapSphere(Vec3 centre, float radius, std::vector<Ref<Collider>>& out, uint32_t layerMask,
                      QueryTriggers triggers);
    int sphereCastAll(Vec3 origin, float radius, Vec3 direction, std::vector<RaycastHit>& out, float maxDistance,
                      uint32_t layerMask, QueryTriggers triggers);
    int overlapSphereNonAlloc(Vec3 centre, float radius, std::span<Ref<Collider>> out, uint32_t layerMask,
                              QueryTriggers triggers);

    // ---- System
    int order() const override { return -100; }
    void fixedStep(World& world, float dt) override;
    void componentRemoved(Component& c) override;

    // ---- registration, called by the components themselves
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void bodyChanged(RigidBody& b);
    // The body's Bullet body, building pending changes first; nullptr when not registered.
    btRigidBody* builtBody(RigidBody& b);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void jointChanged(Joint& j);

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};
} // namespace bt
