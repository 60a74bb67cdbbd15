// The physics layer's own bookkeeping for each collider, rigid body and joint: what Bullet holds
// for it and what it was last built or synced from. Owned by PhysicsWorld::Impl.
#pragma once

#include "engine/physics/detail/Bullet.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bt
{
class Collider;
class RigidBody;
class Joint;
} // namespace bt

namespace bt::detail
{
struct BodyRecord;
struct ColliderRecord;

// What every Bullet collision object of ours points at (its user pointer).
struct Proxy
{
    ColliderRecord* collider = nullptr; // objects holding one collider; null for a body's shape
    BodyRecord* body = nullptr;         // the rigid body that moves it; null = static
    int layer = 0;
    bool trigger = false;
    bool dynamic = false; // moved by the simulation (a non-kinematic body)
};

struct ColliderRecord
{
    Collider* collider = nullptr;
    size_t slot = 0;                 // index in Impl::colliders
    BodyRecord* body = nullptr;      // the body it is built into (or moves with, for triggers)
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // own object: static and trigger colliders
    Proxy proxy;
    btTransform inBody = btTransform::getIdentity(); // shape frame in the body's frame
    int childIndex = -1;             // index in the body's compound, -1 when not in one
    bool inWorld = false;
    bool dirty = false; // listed for a rebuild before the next step or query
    bool sameObjectAsBody = false;
    // What it was built or synced from.
    uint64_t stamp = ~uint64_t(0);
    uint64_t shapeKey = 0;
    Vec3 center{0.0f};
    Vec3 scale{1.0f};
    bool trigger = false;
    int layer = 0;
};

struct JointRecord
{
    Joint* joint = nullptr;
    size_t slot = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    bool dirty = false;   // listed for a rebuild
    bool waiting = false; // listed as waiting for its bodies
};

struct BodyRecord
{
    RigidBody* rigidBody = nullptr;
    size_t slot = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape emptyShape;
    std::vector<ColliderRecord*> colliders; // every collider it moves, solid and trigger
    std::vector<ColliderRecord*> solids;    // in compound child order
    int triggers = 0;                       // how many of its colliders are triggers
    std::vector<JointRecord*> joints;       // built joints that hold this body
    Proxy proxy;
    bool inWorld = false;
    bool dirty = false; // listed for a rebuild
    bool dynamic = false;
    bool listedDynamic = false; // in Impl::dynamicBodies
    int depth = 0;              // in the object tree: parents write back before children
    uint64_t stamp = ~uint64_t(0);
    Vec3 scale{1.0f};
    int layer = 0;
    // Velocity of the centre of mass just before the step, for contact velocities.
    btVector3 preLinear{0, 0, 0};
    btVector3 preAngular{0, 0, 0};
};
} // namespace bt::detail
