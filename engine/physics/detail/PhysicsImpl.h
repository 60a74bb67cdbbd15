// PhysicsWorld's private state and the steps it is made of; split over the detail/*.cpp files
// by concern (registry, transform sync, contacts, queries).
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Bullet.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/Records.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bt
{
namespace detail
{
// Marks our collision objects, so a user pointer set by someone else is never mistaken for ours.
constexpr int PROXY_MAGIC = 0x42545048;

inline const Proxy* proxyOf(const btCollisionObject* o)
{
    return o && o->getUserIndex2() == PROXY_MAGIC ? static_cast<const Proxy*>(o->getUserPointer()) : nullptr;
}

inline void setProxy(btCollisionObject& o, Proxy& p)
{
    o.setUserPointer(&p);
    o.setUserIndex2(PROXY_MAGIC);
}

// Which broadphase pairs Bullet looks at: not within one body, not static against static, solid
// pairs only when something is simulated, triggers always (kinematic ones too), layer matrix.
struct PairFilter : btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// The collider a contact or ray hit on an object refers to (child index for compound bodies).
ColliderRecord* colliderOf(const Proxy& p, int childIndex);
// The frame of a collider's shape in the world, as Bullet holds it now.
btTransform shapeWorldTransform(const ColliderRecord& rec);
} // namespace detail

struct PhysicsWorld::Impl
{
    explicit Impl(World& w);
    ~Impl();

    World& world;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    detail::PairFilter filter;
    detail::ContactTracker contacts;

    std::vector<std::unique_ptr<detail::ColliderRecord>> colliders;
    std::vector<std::unique_ptr<detail::BodyRecord>> bodies;
    std::vector<std::unique_ptr<detail::JointRecord>> joints;
    // What waits for a rebuild, so a flush costs what changed, not what exists.
    std::vector<detail::ColliderRecord*> dirtyColliders;
    std::vector<detail::BodyRecord*> dirtyBodies;
    std::vector<detail::JointRecord*> dirtyJoints;
    std::vector<detail::JointRecord*> waitingJoints; // a body they join is missing
    // Built dynamic bodies, parents before children once sorted: they write their poses back.
    std::vector<detail::BodyRecord*> dynamicBodies;
    bool structureDirty = false;
    bool dynamicOrderDirty = false;
    // Scratch lists of moved objects, reused by every sync.
    std::vector<SceneObject*> movedScratch;
    std::vector<SceneObject*> reparentedScratch;
    std::vector<Transform*> walkScratch;

    std::vector<std::pair<int, std::function<void(float)>>> listeners;
    int nextListenerId = 1;
    uint64_t steps = 0;

    // ---- access to the components' private links
    static detail::ColliderRecord*& recordOf(Collider& c) { return c._record; }
    static detail::BodyRecord*& recordOf(RigidBody& b) { return b._record; }
    static detail::JointRecord*& recordOf(Joint& j) { return j._record; }
    static std::unique_ptr<btCollisionShape> buildShape(const Collider& c, const Vec3& scale, bool forBody)
    {
        return c.buildShape(scale, forBody);
    }
    static uint64_t shapeKey(const Collider& c) { return c.shapeKey(); }
    static std::unique_ptr<btTypedConstraint> buildJoint(const Joint& j, btRigidBody& a, btRigidBody* b,
                                                         const btTransform& fa, const btTransform& fb)
    {
        return j.build(a, b, fa, fb);
    }
    static Vec3 secondaryAxis(const Joint& j) { return j.secondaryAxis(); }
    static Vec3& storedVelocity(RigidBody& b) { return b._velocity; }
    static Vec3& storedAngularVelocity(RigidBody& b) { return b._angularVelocity; }

    // ---- registry (Registry.cpp)
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void markCollider(detail::ColliderRecord& rec);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void markBody(detail::BodyRecord& b);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void markJoint(detail::JointRecord& j);
    void flush();
    detail::BodyRecord* findBodyFor(const Collider& c) const;

    // ---- building (Build.cpp)
    void resolveCollider(detail::ColliderRecord& rec);
    void buildColliderShape(detail::ColliderRecord& rec);
    void buildBody(detail::BodyRecord& b);
    void unbuildBody(detail::BodyRecord& b);
    void buildOwnObject(detail::ColliderRecord& rec);
    void removeOwnObject(detail::ColliderRecord& rec);
    void buildJointRecord(detail::JointRecord& j);
    void dropJointConstraint(detail::JointRecord& j);
    void listDynamic(detail::BodyRecord& b, bool dynamic);
    void sortDynamicBodies();
    void wakeBodiesNear(const btVector3& min, const btVector3& max);

    // ---- transforms (TransformSync.cpp)
    // Before a step: settings changed by code (shape sizes, layers), what moved, then a flush.
    void syncFromScene();
    // Follows the objects moved since the last sync, and their children (cost: what moved).
    void takeMoves();
    void followMoved(Transform& root, bool reparented);
    void followObject(SceneObject& obj, bool reparented);
    void followBody(detail::BodyRecord& b, bool reparented);
    void followCollider(detail::ColliderRecord& rec, bool reparented);
    void pollSettings();
    void writeBack();
    void placeTriggers(detail::BodyRecord& b);
    btTransform bodyFrameFromScene(const detail::BodyRecord& b) const;
    btTransform shapeFrameFromScene(const detail::ColliderRecord& rec) const;

    // ---- the step (PhysicsWorld.cpp)
    void step(float dt);
    void deliver(const std::vector<detail::ContactEvent>& events);

    // ---- queries (QueryImpl.cpp)
    // Brings Bullet up to date for a query: what moved or changed since the last one, nothing else.
    void syncForQuery();
    float rayLength(const btVector3& from, float maxDistance) const;
};
} // namespace bt
