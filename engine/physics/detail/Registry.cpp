// Registration of colliders, bodies and joints, and the lazy rebuild of what changed.
#include "engine/physics/detail/PhysicsImpl.h"

#include <algorithm>

namespace bt
{
using namespace detail;

namespace
{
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
} // namespace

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

void PhysicsWorld::Impl::markCollider(ColliderRecord& rec)
{
    rec.dirty = true;
    structureDirty = true;
}

void PhysicsWorld::Impl::markBody(BodyRecord& b)
{
    b.dirty = true;
    structureDirty = true;
}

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
    recordOf(c) = nullptr;
    eraseSlot(colliders, rec);
}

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
    bodyOrderDirty = true;
    // It takes over the colliders below it that were static or belonged to a parent's body.
    for (Collider* c : rb.object().getComponentsInChildren<Collider>())
    {
        if (ColliderRecord* cr = recordOf(*c))
        {
            markCollider(*cr);
        }
    }
    for (auto& j : joints)
    {
        if (!j->constraint)
        {
            markJoint(*j); // may have waited for this body
        }
    }
}

void PhysicsWorld::Impl::removeBody(RigidBody& rb)
{
    BodyRecord* b = recordOf(rb);
    if (!b)
    {
        return;
    }
    for (auto& j : joints)
    {
        if (j->a == b || j->b == b)
        {
            dropJointConstraint(*j);
            markJoint(*j);
        }
    }
    unbuildBody(*b);
    for (ColliderRecord* c : b->colliders)
    {
        // Its colliders fall back to a parent's body, or become static, at the next rebuild.
        contacts.forget(c);
        removeOwnObject(*c);
        c->body = nullptr;
        markCollider(*c);
    }
    if (b->dynamic)
    {
        storedVelocity(rb) = Vec3(0.0f);
        storedAngularVelocity(rb) = Vec3(0.0f);
    }
    recordOf(rb) = nullptr;
    eraseSlot(bodies, b);
    bodyOrderDirty = true;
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

void PhysicsWorld::Impl::removeJoint(Joint& j)
{
    JointRecord* rec = recordOf(j);
    if (!rec)
    {
        return;
    }
    dropJointConstraint(*rec);
    recordOf(j) = nullptr;
    eraseSlot(joints, rec);
}

void PhysicsWorld::Impl::markJoint(JointRecord& j)
{
    j.dirty = true;
    structureDirty = true;
}

void PhysicsWorld::Impl::flush()
{
    // Building can discover more changes (a collider that moved under a body); loop until quiet.
    for (int pass = 0; structureDirty && pass < 4; ++pass)
    {
        structureDirty = false;
        for (auto& c : colliders)
        {
            if (c->dirty)
            {
                resolveCollider(*c);
            }
        }
        for (auto& c : colliders)
        {
            if (c->dirty)
            {
                buildColliderShape(*c);
            }
        }
        if (bodyOrderDirty)
        {
            sortBodies();
        }
        for (auto& b : bodies)
        {
            if (b->dirty)
            {
                buildBody(*b);
            }
        }
        for (auto& c : colliders)
        {
            if (c->dirty)
            {
                buildOwnObject(*c);
                c->dirty = false;
            }
        }
        for (auto& j : joints)
        {
            if (j->dirty)
            {
                buildJointRecord(*j);
            }
        }
    }
}

void PhysicsWorld::Impl::sortBodies()
{
    for (auto& b : bodies)
    {
        int depth = 0;
        for (const Transform* t = b->rigidBody->transform().parent(); t; t = t->parent())
        {
            ++depth;
        }
        b->depth = depth;
    }
    std::stable_sort(bodies.begin(), bodies.end(), [](const auto& x, const auto& y) { return x->depth < y->depth; });
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        bodies[i]->slot = i;
    }
    bodyOrderDirty = false;
}
} // namespace bt
