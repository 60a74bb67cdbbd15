// Keeping Bullet and the scene's transforms in step: before a step, bodies and colliders moved by
// code follow their objects; after it, dynamic bodies write their poses back.
#include "engine/core/Profiler.h"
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
    if (b.triggers == 0)
    {
        return;
    }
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
    pollSettings();
    takeMoves();
    flush();
}

void PhysicsWorld::Impl::pollSettings()
{
    // Shape settings are plain fields that code may write (a crouching character's capsule): they
    // are compared once per step, not per query. Layers and trigger flags report their changes.
    for (auto& cp : colliders)
    {
        ColliderRecord& rec = *cp;
        if (rec.dirty)
        {
            continue;
        }
        const Collider& c = *rec.collider;
        if (shapeKey(c) != rec.shapeKey || differs(c.center, rec.center))
        {
            markCollider(rec);
        }
    }
}

void PhysicsWorld::Impl::takeMoves()
{
    if (!world.anyMoved())
    {
        return;
    }
    BT_PROFILE_SCOPE("physics query sync");
    world.takeMovedObjects(movedScratch, reparentedScratch);
    // Re-parented first: what moved under another body is rebuilt, not just moved.
    for (SceneObject* o : reparentedScratch)
    {
        followMoved(o->transform(), true);
    }
    for (SceneObject* o : movedScratch)
    {
        followMoved(o->transform(), false);
    }
}

void PhysicsWorld::Impl::followMoved(Transform& root, bool reparented)
{
    // Down the watched branches only: a car's wheels and body panels are never visited.
    std::vector<Transform*>& stack = walkScratch;
    stack.clear();
    stack.push_back(&root);
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->movesWatched())
        {
            followObject(t->object(), reparented);
        }
        for (Transform* child : t->children())
        {
            if (child->watchedBelow())
            {
                stack.push_back(child);
            }
        }
    }
}

void PhysicsWorld::Impl::followObject(SceneObject& obj, bool reparented)
{
    // A body before the colliders it carries, so triggers on it follow its new pose. Colliders on
    // the body's own object are part of it, so with a live body there is nothing more to follow.
    // Kinds are told apart by their descriptions: cheaper than a dynamic_cast on this hot path.
    static const TypeInfo& bodyKind = RigidBody::staticType();
    static const TypeInfo& colliderKind = Collider::staticType();
    for (const auto& c : obj.components())
    {
        if (c->type().isA(bodyKind))
        {
            if (BodyRecord* b = recordOf(*static_cast<RigidBody*>(c.get())))
            {
                if (!b->dirty && b->inWorld)
                {
                    followBody(*b, reparented);
                }
                if (!reparented)
                {
                    return;
                }
            }
            break;
        }
    }
    for (const auto& c : obj.components())
    {
        if (c->type().isA(colliderKind))
        {
            if (ColliderRecord* rec = recordOf(*static_cast<Collider*>(c.get())); rec && !rec->dirty)
            {
                followCollider(*rec, reparented);
            }
        }
    }
}

void PhysicsWorld::Impl::followBody(BodyRecord& b, bool reparented)
{
    if (b.rigidBody->object().layer() != b.layer)
    {
        markBody(b); // pairs are filtered by layer when they form: rebuild them
        for (ColliderRecord* c : b.colliders)
        {
            if (c->collider->object().layer() != c->layer)
            {
                markCollider(*c);
            }
        }
        return;
    }
    const Transform& t = b.rigidBody->transform();
    if (reparented && depthOf(t) != b.depth)
    {
        b.depth = depthOf(t);
        dynamicOrderDirty = true;
    }
    const uint64_t stamp = t.worldChangeStamp();
    if (stamp == b.stamp)
    {
        return;
    }
    b.stamp = stamp;
    if (differs(glm::abs(t.lossyScale()), b.scale))
    {
        for (ColliderRecord* c : b.colliders)
        {
            markCollider(*c);
        }
        return;
    }
    const btTransform frame = bodyFrameFromScene(b);
    btRigidBody& body = *b.body;
    body.setWorldTransform(frame);
    if (b.dynamic)
    {
        // Moved by code: a teleport, not a motion; and a sleeping body wakes where it lands.
        body.setInterpolationWorldTransform(frame);
        body.activate(true);
    }
    dynamics.updateSingleAabb(&body);
    placeTriggers(b);
}

void PhysicsWorld::Impl::followCollider(ColliderRecord& rec, bool reparented)
{
    const Collider& c = *rec.collider;
    if (c.object().layer() != rec.layer)
    {
        markCollider(rec);
        return;
    }
    if (reparented && findBodyFor(c) != rec.body)
    {
        markCollider(rec); // re-parented under another body, or off one
        return;
    }
    if (rec.sameObjectAsBody)
    {
        return;
    }
    const uint64_t stamp = c.transform().worldChangeStamp();
    if (stamp == rec.stamp)
    {
        return;
    }
    rec.stamp = stamp;
    if (differs(glm::abs(c.transform().lossyScale()), rec.scale))
    {
        markCollider(rec);
        return;
    }
    if (rec.body)
    {
        // On a child object of its body: keep its place in the body's shape.
        const btTransform inBody = bodyFrameFromScene(*rec.body).inverse() * shapeFrameFromScene(rec);
        if (!transformsDiffer(inBody, rec.inBody))
        {
            return;
        }
        rec.inBody = inBody;
        if (rec.trigger)
        {
            if (rec.inWorld)
            {
                rec.object->setWorldTransform(rec.body->body->getWorldTransform() * inBody);
                dynamics.updateSingleAabb(rec.object.get());
            }
        }
        else if (rec.body->compound && rec.childIndex >= 0)
        {
            rec.body->compound->updateChildTransform(rec.childIndex, inBody, true);
            if (rec.body->inWorld)
            {
                dynamics.updateSingleAabb(rec.body->body.get());
            }
        }
        else
        {
            markBody(*rec.body);
        }
        return;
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

void PhysicsWorld::Impl::writeBack()
{
    if (dynamicOrderDirty)
    {
        sortDynamicBodies();
    }
    // Parents first, so a child body's pose is written after its parent moved it.
    for (BodyRecord* bp : dynamicBodies)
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
    // Our own writes need no sync; what they carried along (a kinematic driver in a driven car)
    // is followed by the next sync, as they queued their objects as moved.
    for (BodyRecord* bp : dynamicBodies)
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
}
} // namespace bt
