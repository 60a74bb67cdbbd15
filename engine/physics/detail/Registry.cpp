// Registration of colliders, bodies and joints, and the lazy rebuild of what changed.
#include "engine/physics/detail/PhysicsImpl.h"

#include <algorithm>

namespace bt
{
using namespace detail;

namespace
{
// Constant-time removal: the last record fills the hole and takes over its slot number. Erasing
// slot 1 of four moves the record from slot 3 to 1. This destroys rec, so callers must clear every
// other pointer to it first.
template <class R>
void eraseSlot(std::vector<std::unique_ptr<R>>& list, R* rec)
{
    const size_t slot = rec->slot;
    if (slot + 1 != list.size())
    {
        list[slot] = std::move(list.back());
        list[slot]->slot = slot;
    }
    list.pop_back();
}

template <class R> void unlist(std::vector<R*>& list, R* rec)
{
    auto it = std::find(list.begin(), list.end(), rec);
    if (it != list.end())
    {
        list.erase(it);
    }
}
} // namespace

// The search starts at the collider's own object, so the nearest rigid body wins. A switched-off
// body ends the search too; a body higher up is not tried.
BodyRecord* PhysicsWorld::Impl::findBodyFor(const Collider& c) const
{
    for (const Transform* t = &c.transform(); t; t = t->parent())
    {
        if (RigidBody* rb = t->object().getComponent<RigidBody>())
        {
            return recordOf(*rb); // null while that body is switched off: the collider is static
        }
    }
    return nullptr;
}

// The dirty flag keeps a record from being listed twice. structureDirty is set even for a listed
// record, so a mark made during flush asks for another pass.
void PhysicsWorld::Impl::markCollider(ColliderRecord& rec)
{
    if (!rec.dirty)
    {
        rec.dirty = true;
        dirtyColliders.push_back(&rec);
    }
    structureDirty = true;
}

void PhysicsWorld::Impl::markBody(BodyRecord& b)
{
    if (!b.dirty)
    {
        b.dirty = true;
        dirtyBodies.push_back(&b);
    }
    structureDirty = true;
}

// Only registers the collider; its shape and Bullet object wait for the next flush. Pointers to
// the record stay valid when the list grows, since the list holds owning pointers.
void PhysicsWorld::Impl::addCollider(Collider& c)
{
    if (recordOf(c))
    {
        return;
    }
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &c;
    rec->slot = colliders.size();
    recordOf(c) = rec.get();
    markCollider(*rec);
    colliders.push_back(std::move(rec));
    c.transform().watchMoves();
}

void PhysicsWorld::Impl::removeCollider(Collider& c)
{
    ColliderRecord* rec = recordOf(c);
    if (!rec)
    {
        return;
    }
    contacts.forget(rec);
    removeOwnObject(*rec);
    if (BodyRecord* b = rec->body)
    {
        // The body's compound points at this shape: take the body out until it is rebuilt.
        unbuildBody(*b);
        std::erase(b->colliders, rec);
        std::erase(b->solids, rec);
        markBody(*b);
    }
    // A record left on the list would be used by flush after it is freed.
    if (rec->dirty)
    {
        unlist(dirtyColliders, rec);
    }
    c.transform().unwatchMoves();
    recordOf(c) = nullptr;
    eraseSlot(colliders, rec);
}

// Besides listing itself, a new body marks registered colliders below it and retries the waiting
// joints, as both may now resolve to it.
void PhysicsWorld::Impl::addBody(RigidBody& rb)
{
    if (recordOf(rb))
    {
        return;
    }
    auto rec = std::make_unique<BodyRecord>();
    rec->rigidBody = &rb;
    rec->slot = bodies.size();
    recordOf(rb) = rec.get();
    markBody(*rec);
    bodies.push_back(std::move(rec));
    rb.transform().watchMoves();
    // It takes over the colliders below it that were static or belonged to a parent's body.
    for (Collider* c : rb.object().getComponentsInChildren<Collider>())
    {
        if (ColliderRecord* cr = recordOf(*c))
        {
            markCollider(*cr);
        }
    }
    for (JointRecord* j : waitingJoints)
    {
        j->waiting = false;
        markJoint(*j); // may have waited for this body
    }
    waitingJoints.clear();
}

void PhysicsWorld::Impl::removeBody(RigidBody& rb)
{
    BodyRecord* b = recordOf(rb);
    if (!b)
    {
        return;
    }
    // Walks a copy, so that dropJointConstraint is free to change b->joints during the loop.
    for (JointRecord* j : std::vector<JointRecord*>(b->joints))
    {
        dropJointConstraint(*j);
        markJoint(*j);
    }
    unbuildBody(*b);
    for (ColliderRecord* c : b->colliders)
    {
        // Its colliders fall back to a parent's body, or become static, at the next rebuild.
        contacts.forget(c);
        removeOwnObject(*c);
        // The body record is freed below, so no collider may still point at it.
        c->body = nullptr;
        markCollider(*c);
    }
    if (b->dynamic)
    {
        storedVelocity(rb) = Vec3(0.0f);
        storedAngularVelocity(rb) = Vec3(0.0f);
    }
    if (b->dirty)
    {
        unlist(dirtyBodies, b);
    }
    // Takes the record out of dynamicBodies before eraseSlot frees it.
    listDynamic(*b, false);
    rb.transform().unwatchMoves();
    recordOf(rb) = nullptr;
    eraseSlot(bodies, b);
}

void PhysicsWorld::Impl::addJoint(Joint& j)
{
    if (recordOf(j))
    {
        return;
    }
    auto rec = std::make_unique<JointRecord>();
    rec->joint = &j;
    rec->slot = joints.size();
    recordOf(j) = rec.get();
    markJoint(*rec);
    joints.push_back(std::move(rec));
}

// The dirty and waiting lists hold plain pointers, so the record must leave both before it is
// destroyed.
void PhysicsWorld::Impl::removeJoint(Joint& j)
{
    JointRecord* rec = recordOf(j);
    if (!rec)
    {
        return;
    }
    dropJointConstraint(*rec);
    if (rec->dirty)
    {
        unlist(dirtyJoints, rec);
    }
    if (rec->waiting)
    {
        unlist(waitingJoints, rec);
    }
    recordOf(j) = nullptr;
    eraseSlot(joints, rec);
}

void PhysicsWorld::Impl::markJoint(JointRecord& j)
{
    if (!j.dirty)
    {
        j.dirty = true;
        dirtyJoints.push_back(&j);
    }
    structureDirty = true;
}

// Works in dependency order: colliders find their bodies, shapes are built, then bodies, then the
// colliders' own objects, and joints last. After four passes any remaining work stays marked for
// the next call.
void PhysicsWorld::Impl::flush()
{
    // Building can discover more changes (a collider that moved under a body); loop until quiet.
    for (int pass = 0; structureDirty && pass < 4; ++pass)
    {
        structureDirty = false;
        // Fixes the count, so colliders listed later in the pass skip these two loops and go
        // straight to buildOwnObject.
        const size_t listed = dirtyColliders.size();
        for (size_t i = 0; i < listed; ++i)
        {
            resolveCollider(*dirtyColliders[i]);
        }
        for (size_t i = 0; i < listed; ++i)
        {
            buildColliderShape(*dirtyColliders[i]);
        }
        // Bodies may list more colliders (their triggers follow the rebuilt body).
        for (size_t i = 0; i < dirtyBodies.size(); ++i)
        {
            if (dirtyBodies[i]->dirty)
            {
                buildBody(*dirtyBodies[i]);
            }
        }
        dirtyBodies.clear();
        for (ColliderRecord* c : dirtyColliders)
        {
            buildOwnObject(*c);
            c->dirty = false;
        }
        dirtyColliders.clear();
        for (size_t i = 0; i < dirtyJoints.size(); ++i)
        {
            if (dirtyJoints[i]->dirty)
            {
                buildJointRecord(*dirtyJoints[i]);
            }
        }
        dirtyJoints.clear();
    }
}

// Only an addition needs a new sort; unlist keeps the order of those that remain.
void PhysicsWorld::Impl::listDynamic(BodyRecord& b, bool dynamic)
{
    if (dynamic == b.listedDynamic)
    {
        return;
    }
    b.listedDynamic = dynamic;
    if (dynamic)
    {
        dynamicBodies.push_back(&b);
        dynamicOrderDirty = true;
    }
    else
    {
        unlist(dynamicBodies, &b);
    }
}

// Depth counts the parents above a body's object: a root has 0, its grandchild 2. Bodies of equal
// depth keep their order.
void PhysicsWorld::Impl::sortDynamicBodies()
{
    for (BodyRecord* b : dynamicBodies)
    {
        int depth = 0;
        for (const Transform* t = b->rigidBody->transform().parent(); t; t = t->parent())
        {
            ++depth;
        }
        b->depth = depth;
    }
    std::stable_sort(dynamicBodies.begin(), dynamicBodies.end(),
                     [](const BodyRecord* x, const BodyRecord* y) { return x->depth < y->depth; });
    dynamicOrderDirty = false;
}
} // namespace bt
