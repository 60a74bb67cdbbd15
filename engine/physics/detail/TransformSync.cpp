// Keeping Bullet and the scene's transforms in step: before a step, bodies and colliders moved by
// code follow their objects; after it, dynamic bodies write their poses back.
#include "engine/physics/detail/PhysicsImpl.h"

namespace bt
{
using namespace detail;

namespace
{
bool differs(const Vec3& a, const Vec3& b) { return glm::any(glm::greaterThan(glm::abs(a - b), Vec3(1e-5f))); }

bool transformsDiffer(const btTransform& a, const btTransform& b)
{
    return (a.getOrigin() - b.getOrigin()).length2() > 1e-10f ||
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) > 1e-6f;
}

int depthOf(const Transform& t)
{
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
    {
        ++depth;
    }
    return depth;
}
} // namespace

void PhysicsWorld::Impl::placeTriggers(BodyRecord& b)
{
    for (ColliderRecord* c : b.colliders)
    {
        if (c->trigger && c->inWorld)
        {
            c->object->setWorldTransform(b.body->getWorldTransform() * c->inBody);
            dynamics.updateSingleAabb(c->object.get());
        }
    }
}

void PhysicsWorld::Impl::syncFromScene()
{
    flush();
    for (auto& bp : bodies)
    {
        BodyRecord& b = *bp;
        if (!b.inWorld)
        {
            continue;
        }
        const Transform& t = b.rigidBody->transform();
        if (b.rigidBody->object().layer() != b.layer)
        {
            markBody(b); // pairs are filtered by layer when they form: rebuild them
            continue;
        }
        const uint64_t stamp = t.worldChangeStamp();
        if (stamp == b.stamp)
        {
            continue;
        }
        b.stamp = stamp;
        if (differs(glm::abs(t.lossyScale()), b.scale))
        {
            for (ColliderRecord* c : b.colliders)
            {
                markCollider(*c);
            }
            continue;
        }
        if (depthOf(t) != b.depth)
        {
            bodyOrderDirty = true;
            structureDirty = true;
        }
        const btTransform frame = bodyFrameFromScene(b);
        btRigidBody& body = *b.body;
        body.setWorldTransform(frame);
        if (b.dynamic)
        {
            // Moved by code: a teleport, not a motion.
            body.setInterpolationWorldTransform(frame);
            body.activate(true);
        }
        dynamics.updateSingleAabb(&body);
        placeTriggers(b);
    }
    for (auto& cp : colliders)
    {
        ColliderRecord& rec = *cp;
        if (rec.dirty)
        {
            continue;
        }
        const Collider& c = *rec.collider;
        if (shapeKey(c) != rec.shapeKey || differs(c.center, rec.center) || c.isTrigger() != rec.trigger ||
            c.object().layer() != rec.layer)
        {
            markCollider(rec);
            continue;
        }
        if (rec.sameObjectAsBody)
        {
            continue;
        }
        const uint64_t stamp = c.transform().worldChangeStamp();
        if (stamp == rec.stamp)
        {
            continue;
        }
        rec.stamp = stamp;
        if (findBodyFor(c) != rec.body || differs(glm::abs(c.transform().lossyScale()), rec.scale))
        {
            markCollider(rec); // re-parented under another body, off one, or rescaled
            continue;
        }
        if (rec.body)
        {
            // On a child object of its body: keep its place in the body's shape.
            const btTransform inBody = bodyFrameFromScene(*rec.body).inverse() * shapeFrameFromScene(rec);
            if (transformsDiffer(inBody, rec.inBody))
            {
                rec.inBody = inBody;
                if (rec.trigger)
                {
                    if (rec.inWorld)
                    {
                        rec.object->setWorldTransform(rec.body->body->getWorldTransform() * inBody);
                    }
                }
                else if (rec.body->compound && rec.childIndex >= 0)
                {
                    rec.body->compound->updateChildTransform(rec.childIndex, inBody, true);
                }
                else
                {
                    markBody(*rec.body);
                }
            }
            continue;
        }
        if (rec.inWorld)
        {
            btVector3 min;
            btVector3 max;
            rec.object->getCollisionShape()->getAabb(rec.object->getWorldTransform(), min, max);
            const btTransform pose = shapeFrameFromScene(rec);
            rec.object->setWorldTransform(pose);
            rec.object->setInterpolationWorldTransform(pose);
            dynamics.updateSingleAabb(rec.object.get());
            if (!rec.trigger)
            {
                wakeBodiesNear(min, max);
                rec.object->getCollisionShape()->getAabb(pose, min, max);
                wakeBodiesNear(min, max);
            }
        }
    }
    flush();
    syncedGlobalStamp = Transform::globalChangeStamp();
}

void PhysicsWorld::Impl::writeBack()
{
    const bool inSync = syncedGlobalStamp == Transform::globalChangeStamp();
    // Parents first, so a child body's pose is written after its parent moved it.
    for (auto& bp : bodies)
    {
        BodyRecord& b = *bp;
        if (!b.inWorld || !b.dynamic || !b.body->isActive())
        {
            continue;
        }
        const btTransform& frame = b.body->getWorldTransform();
        const Quat q = fromBt(frame.getRotation());
        Transform& t = b.rigidBody->transform();
        const Vec3 fromPosition = t.position();
        const Quat fromRotation = t.rotation();
        t.setPositionAndRotation(fromBt(frame.getOrigin()) - q * b.rigidBody->centerOfMass(), q);
        t.noteSimulatedMove(fromPosition, fromRotation); // drawn on its way between the two
        placeTriggers(b);
    }
    for (auto& bp : bodies)
    {
        BodyRecord& b = *bp;
        if (!b.inWorld || !b.dynamic || !b.body->isActive())
        {
            continue;
        }
        b.stamp = b.rigidBody->transform().worldChangeStamp();
        for (ColliderRecord* c : b.colliders)
        {
            if (!c->sameObjectAsBody)
            {
                c->stamp = c->collider->transform().worldChangeStamp();
            }
        }
    }
    if (inSync)
    {
        syncedGlobalStamp = Transform::globalChangeStamp(); // our own writes need no sync
    }
}
} // namespace bt
