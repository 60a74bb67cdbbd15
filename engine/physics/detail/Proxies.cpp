#include "engine/core/Layers.h"
#include "engine/physics/detail/PhysicsImpl.h"

namespace bt::detail
{
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const
{
    // Bullet's own group test first: it turns away most pairs (static or kinematic against static)
    // without reading our records. Every pair the rules below accept passes it.
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
    {
        return false;
    }
    const Proxy* a = proxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Proxy* b = proxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b)
    {
        return true; // someone else's object (a kit's own): the group test decides
    }
    if (a->body == b->body)
    {
        return false; // one body never touches itself; two static colliders never meet
    }
    if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic)
    {
        return false; // kinematic against kinematic or static: nothing to solve or report
    }
    return Layers::collides(a->layer, b->layer);
}

ColliderRecord* colliderOf(const Proxy& p, int childIndex)
{
    if (p.collider)
    {
        return p.collider;
    }
    const BodyRecord* b = p.body;
    if (!b || b->solids.empty())
    {
        return nullptr;
    }
    if (b->compound && childIndex >= 0 && static_cast<size_t>(childIndex) < b->solids.size())
    {
        return b->solids[static_cast<size_t>(childIndex)];
    }
    return b->solids.front();
}

btTransform shapeWorldTransform(const ColliderRecord& rec)
{
    if (rec.body && !rec.trigger && rec.body->body)
    {
        return rec.body->body->getWorldTransform() * rec.inBody;
    }
    return rec.object ? rec.object->getWorldTransform() : btTransform::getIdentity();
}
} // namespace bt::detail
