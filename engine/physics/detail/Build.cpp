// Building Bullet objects from records: collider shapes, bodies (one shape or a compound of
// their solid colliders), the own objects of static and trigger colliders, and joints.
#include "engine/physics/detail/PhysicsImpl.h"

#include <algorithm>
#include <cmath>

namespace bt
{
using namespace detail;

namespace
{
// The origin may be off by up to 1e-5 units, as the test compares squares. Taking the absolute
// value of w accepts both q and -q, which are the same rotation.
bool nearlyIdentity(const btTransform& t)
{
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-10f && std::abs(std::abs(q.w()) - 1.0f) < 1e-6f;
}
} // namespace

// A sleeping body does not notice static geometry coming or going, so it is woken through its
// broadphase box. The 0.05 margin catches bodies resting with a small gap: a box from 0 to 1 is
// searched from -0.05 to 1.05.
void PhysicsWorld::Impl::wakeBodiesNear(const btVector3& min, const btVector3& max)
{
    struct Waker : btBroadphaseAabbCallback
    {
        bool process(const btBroadphaseProxy* proxy) override
        {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!o->isStaticOrKinematicObject())
            {
                o->activate(true);
            }
            return true;
        }
    } waker;
    broadphase.aabbTest(min - btVector3(0.05f, 0.05f, 0.05f), max + btVector3(0.05f, 0.05f, 0.05f), waker);
}

// Finds the collider's present body and takes both the old and the new body apart for a rebuild.
// It has to run before buildColliderShape, which reads rec.body and frees the old shape.
void PhysicsWorld::Impl::resolveCollider(ColliderRecord& rec)
{
    // Comes first, while rec.body, rec.trigger and the old shape still describe the object in the
    // world; the removal depends on all three.
    removeOwnObject(rec);
    BodyRecord* next = findBodyFor(*rec.collider);
    if (rec.shape && rec.trigger != rec.collider->isTrigger())
    {
        contacts.forget(&rec); // a collider turned trigger (or back) starts its contacts afresh
    }
    if (rec.body)
    {
        // Its shape is about to be rebuilt, and the old body's compound may point at it.
        unbuildBody(*rec.body);
        markBody(*rec.body);
        if (rec.body != next)
        {
            contacts.forget(&rec);
            std::erase(rec.body->colliders, &rec);
            std::erase(rec.body->solids, &rec);
        }
    }
    // Listed only when the body changes, so a collider is not entered twice. The forget here also
    // covers a collider that had no body before.
    if (next && rec.body != next)
    {
        contacts.forget(&rec);
        next->colliders.push_back(&rec);
    }
    if (next)
    {
        unbuildBody(*next);
        markBody(*next);
    }
    rec.body = next;
    rec.sameObjectAsBody = next && &next->rigidBody->object() == &rec.collider->object();
}

void PhysicsWorld::Impl::buildColliderShape(ColliderRecord& rec)
{
    const Collider& c = *rec.collider;
    const Transform& t = c.transform();
    rec.scale = glm::abs(t.lossyScale());
    rec.center = c.center;
    rec.trigger = c.isTrigger();
    rec.layer = c.object().layer();
    rec.shapeKey = shapeKey(c);
    rec.stamp = t.worldChangeStamp();
    // True for kinematic bodies too. A trigger on a body passes false, since it gets its own
    // collision object instead of a place in the body's shape.
    const bool onMovingBody = rec.body && !rec.trigger;
    rec.shape = buildShape(c, rec.scale, onMovingBody);
}

// Bullet keeps a body's origin at its centre of mass, so the offset is rotated, but not scaled,
// into the world. An object at (0, 1, 0) turned 90 degrees about Z with centre (1, 0, 0) gives
// origin (0, 2, 0).
btTransform PhysicsWorld::Impl::bodyFrameFromScene(const BodyRecord& b) const
{
    const Transform& t = b.rigidBody->transform();
    const Quat q = t.rotation();
    return toBt(t.position() + q * b.rigidBody->centerOfMass(), q);
}

btTransform PhysicsWorld::Impl::shapeFrameFromScene(const ColliderRecord& rec) const
{
    Vec3 p;
    Quat q;
    Vec3 s;
    rec.collider->shapePose(p, q, s);
    return toBt(p, q);
}

// Keeps the btRigidBody and its velocities but parks it on the empty shape, so it holds no pointer
// to a compound or collider shape about to be freed. A second call does no harm.
void PhysicsWorld::Impl::unbuildBody(BodyRecord& b)
{
    if (b.inWorld)
    {
        dynamics.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    if (b.body)
    {
        b.body->setCollisionShape(&b.emptyShape);
    }
    b.compound.reset();
}

// The btRigidBody is created once and then refitted in place, so constraints that refer to it stay
// valid. The solid colliders' shapes must be built before this runs.
void PhysicsWorld::Impl::buildBody(BodyRecord& b)
{
    unbuildBody(b);
    RigidBody& rb = *b.rigidBody;
    const btTransform frame = bodyFrameFromScene(b);
    b.solids.clear();
    b.triggers = 0;
    for (ColliderRecord* c : b.colliders)
    {
        c->inBody = frame.inverse() * shapeFrameFromScene(*c);
        c->childIndex = -1;
        if (!c->trigger)
        {
            b.solids.push_back(c);
        }
        else
        {
            ++b.triggers;
        }
    }
    btCollisionShape* shape = &b.emptyShape;
    // A Bullet body has no offset for its shape, so a lone collider is used directly only when its
    // frame matches the body's; otherwise even one collider needs a compound.
    if (b.solids.size() == 1 && nearlyIdentity(b.solids[0]->inBody))
    {
        shape = b.solids[0]->shape.get();
    }
    else if (!b.solids.empty())
    {
        b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 4);
        for (ColliderRecord* c : b.solids)
        {
            // Read before the child is added, so it is the index the child will get: 0 for the
            // first. Colliders outside a compound keep -1.
            c->childIndex = b.compound->getNumChildShapes();
            b.compound->addChildShape(c->inBody, c->shape.get());
        }
        shape = b.compound.get();
    }

    // Both are read before b.dynamic and b.body are overwritten below; they decide whether the
    // stored velocities are applied.
    const bool wasDynamic = b.body && b.dynamic;
    const bool firstBuild = !b.body;
    b.dynamic = !rb.isKinematic();
    // Bullet takes mass 0 to mean immovable, so a dynamic body is held at 1e-4 or more.
    const btScalar mass = b.dynamic ? std::max(rb.mass(), 1e-4f) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (b.dynamic)
    {
        shape->calculateLocalInertia(mass, inertia);
    }
    if (firstBuild)
    {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
    }
    btRigidBody& body = *b.body;
    body.setCollisionShape(shape);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.setWorldTransform(frame);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms;
    // setting both keeps a rebuild from looking like motion.
    body.setInterpolationWorldTransform(frame);
    // Set after setMassProps, which marks a body of zero mass as static. Kinematic bodies have
    // zero mass here and must carry the kinematic flag instead.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (!b.dynamic)
    {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    body.setCollisionFlags(flags);
    if (b.dynamic)
    {
        // Keep a dynamic body awake for good if its user asked Bullet for that (the vehicle kit).
        if (!(wasDynamic && body.getActivationState() == DISABLE_DEACTIVATION))
        {
            // Forced because an ordinary state change does not replace DISABLE_DEACTIVATION, which
            // a body that was kinematic until now still has. Without this it could not sleep
            // again.
            body.forceActivationState(ACTIVE_TAG);
        }
        body.activate(true);
        body.setDeactivationTime(0);
        // A body that was already dynamic keeps the velocity Bullet holds, so changing its mass or
        // a collider does not stop it.
        if (firstBuild || !wasDynamic)
        {
            body.setLinearVelocity(toBt(storedVelocity(rb)));
            body.setAngularVelocity(toBt(storedAngularVelocity(rb)));
        }
    }
    else
    {
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    const auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    // Bullet scales velocity by (1 - damping)^dt, so this form makes the decay exp(-drag * dt).
    // Drag 1 gives damping 0.632, and a 0.02 s step keeps about 98% of the speed.
    body.setDamping(clamp01(1.0f - std::exp(-std::max(rb.drag(), 0.0f))),
                    clamp01(1.0f - std::exp(-std::max(rb.angularDrag(), 0.0f))));
    body.setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
    body.setSleepingThresholds(0.1f, 0.1f);

    b.layer = rb.object().layer();
    b.scale = glm::abs(rb.transform().lossyScale());
    b.stamp = rb.transform().worldChangeStamp();
    b.depth = 0;
    // Counts all ancestors, not just those with bodies: 0 for a root object, 2 for a grandchild.
    // Parents thus have a smaller depth than their children.
    for (const Transform* t = rb.transform().parent(); t; t = t->parent())
    {
        ++b.depth;
    }
    listDynamic(b, b.dynamic);
    dynamicOrderDirty = dynamicOrderDirty || b.dynamic;
    for (JointRecord* j : b.joints)
    {
        // Between two bodies that do not move by force, a joint has nothing to solve.
        j->constraint->setEnabled((j->a && j->a->dynamic) || (j->b && j->b->dynamic));
    }
    b.proxy = Proxy{nullptr, &b, b.layer, false, b.dynamic};
    // Tagged before the body is added, because adding can create broadphase pairs at once and put
    // them to the pair filter. Bullet keeps the proxy's address, so the record must not move.
    setProxy(body, b.proxy);
    dynamics.addRigidBody(&body);
    b.inWorld = true;
    // Gravity after adding: the world sets its own gravity on bodies it takes in.
    if (b.dynamic && rb.useGravity())
    {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(dynamics.getGravity());
    }
    else
    {
        // The flag also keeps a later change of the world's gravity from reaching this body; zero
        // gravity alone would be overwritten.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    b.dirty = false;
    for (ColliderRecord* c : b.colliders)
    {
        if (c->trigger)
        {
            markCollider(*c); // its own object follows the rebuilt body, later in this pass
        }
    }
}

void PhysicsWorld::Impl::removeOwnObject(ColliderRecord& rec)
{
    if (rec.inWorld)
    {
        btVector3 min;
        btVector3 max;
        // The bounds are taken while the object still has its shape and pose, then used after
        // removal to find what lay against it.
        rec.object->getCollisionShape()->getAabb(rec.object->getWorldTransform(), min, max);
        dynamics.removeCollisionObject(rec.object.get());
        rec.inWorld = false;
        if (!rec.body && !rec.trigger)
        {
            wakeBodiesNear(min, max); // what rested on it falls
        }
    }
}

// Gives static solids and triggers a collision object of their own, reusing the earlier one if
// there is one. For a trigger on a body, buildBody must have run first, as it sets inBody.
void PhysicsWorld::Impl::buildOwnObject(ColliderRecord& rec)
{
    removeOwnObject(rec);
    if (rec.body && !rec.trigger)
    {
        rec.object.reset(); // part of its body's shape
        return;
    }
    if (!rec.object)
    {
        rec.object = std::make_unique<btCollisionObject>();
    }
    btCollisionObject& o = *rec.object;
    o.setCollisionShape(rec.shape.get());
    int flags = 0;
    if (rec.trigger)
    {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    flags |= rec.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    // Triggers stay awake so that a body resting inside one keeps its contact; static solids
    // sleep like Bullet's own static bodies.
    o.forceActivationState(rec.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // A built body's Bullet pose is used rather than the scene's, so the trigger sits exactly
    // where the body's own shapes do.
    const btTransform pose = rec.body && rec.body->body ? rec.body->body->getWorldTransform() * rec.inBody
                                                        : shapeFrameFromScene(rec);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    rec.proxy = Proxy{&rec, rec.body, rec.layer, rec.trigger, false};
    setProxy(o, rec.proxy);
    const bool isStatic = !rec.body;
    // Groups let the pair filter turn away static-against-static and static-against-kinematic
    // pairs before it reads anything of ours; triggers are a group every other object meets.
    if (rec.trigger)
    {
        dynamics.addCollisionObject(&o, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
    }
    else
    {
        dynamics.addCollisionObject(&o, isStatic ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter,
                                    isStatic ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter
                                             : btBroadphaseProxy::AllFilter);
    }
    rec.inWorld = true;
    // A static solid may appear against or inside a sleeping body, which must wake to react to it.
    if (isStatic && !rec.trigger)
    {
        btVector3 min;
        btVector3 max;
        o.getCollisionShape()->getAabb(pose, min, max);
        wakeBodiesNear(min, max);
    }
}

// Undoes the links buildJointRecord makes, in the world and in both bodies' lists. Safe to repeat,
// as an unbuilt joint has no constraint and null bodies.
void PhysicsWorld::Impl::dropJointConstraint(JointRecord& j)
{
    if (j.constraint)
    {
        dynamics.removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
    for (BodyRecord* b : {j.a, j.b})
    {
        if (b)
        {
            std::erase(b->joints, &j);
        }
    }
    j.a = nullptr;
    j.b = nullptr;
}

void PhysicsWorld::Impl::buildJointRecord(JointRecord& j)
{
    dropJointConstraint(j);
    j.dirty = false;
    Joint& joint = *j.joint;
    RigidBody* own = joint.getComponent<RigidBody>();
    BodyRecord* a = own ? recordOf(*own) : nullptr;
    RigidBody* other = joint.connectedBody.get();
    BodyRecord* b = other ? recordOf(*other) : nullptr;
    // No connected body is valid and ties the joint to the world; a connected body that is not
    // built yet, or is the joint's own body, is not.
    if (!a || !a->body || (other && (!b || !b->body)) || a == b)
    {
        // The flag keeps a joint that fails again from entering the waiting list twice.
        if (!j.waiting)
        {
            j.waiting = true; // built when both bodies are there
            waitingJoints.push_back(&j);
        }
        return;
    }
    const Transform& t = joint.transform();
    Vec3 x = glm::normalize(t.transformDirection(joint.axis));
    // Normalizing a zero axis gives a value that is not finite, so the object's right axis stands
    // in.
    if (!math::isFinite(x))
    {
        x = t.right();
    }
    Vec3 y = t.transformDirection(secondaryAxis(joint));
    // Removes the part of y along x, leaving the two at right angles.
    y = y - x * glm::dot(x, y);
    if (glm::length(y) < 1e-4f)
    {
        // The secondary axis was parallel to x or zero, so a world axis well away from x is used.
        // With x = (0, 1, 0), y becomes (1, 0, 0) and z (0, 0, -1).
        y = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) - x * x.y : Vec3(1, 0, 0) - x * x.x;
    }
    y = glm::normalize(y);
    const Vec3 z = glm::cross(x, y);
    // Bullet takes the values row by row, which makes x, y and z the columns.
    const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    const btTransform anchorFrame(basis, toBt(t.transformPoint(joint.anchor)));
    // Both frames describe the same world anchor at this moment, so the joint starts with no error
    // to correct. Without a second body, frameB is in world space.
    const btTransform frameA = a->body->getWorldTransform().inverse() * anchorFrame;
    const btTransform frameB = b ? b->body->getWorldTransform().inverse() * anchorFrame : anchorFrame;
    j.constraint = buildJoint(joint, *a->body, b ? b->body.get() : nullptr, frameA, frameB);
    if (j.constraint)
    {
        dynamics.addConstraint(j.constraint.get(), !joint.enableCollision);
        j.constraint->setEnabled(a->dynamic || (b && b->dynamic));
        j.a = a;
        j.b = b;
        a->joints.push_back(&j);
        if (b)
        {
            b->joints.push_back(&j);
        }
    }
}
} // namespace bt
