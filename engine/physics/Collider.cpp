/*
 * Ties a collider to the PhysicsWorld: onEnable registers it, onDisable takes it out, and _record
 * is its link in between. Setting changes are reported only while that link exists.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Bullet.h"
#include "engine/physics/detail/Records.h"

namespace bt
{
BT_REGISTER_COMPONENT(Collider)

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::describe(TypeBuilder<Collider>& t)
{
    t.field("center", &Collider::center).field("isTrigger", &Collider::_isTrigger);
}

void Collider::setTrigger(bool trigger)
{
    if (_isTrigger == trigger)
    {
        return;
    }
    _isTrigger = trigger;
    markShapeChanged();
}

void Collider::markShapeChanged()
{
    if (_record)
    {
        world().system<PhysicsWorld>().colliderChanged(*this);
    }
}

Ref<RigidBody> Collider::attachedRigidBody() const
{
    // A clean record knows its body; a dirty one may be out of date, so the parents are searched
    // instead.
    if (_record && !_record->dirty)
    {
        return _record->body ? Ref<RigidBody>(_record->body->rigidBody) : Ref<RigidBody>();
    }
    // Not built yet: the body it will join.
    for (const Transform* t = &transform(); t; t = t->parent())
    {
        if (RigidBody* rb = t->object().getComponent<RigidBody>())
        {
            // The nearest rigid body ends the search even when disabled: the result is then none,
            // not an enabled body higher up.
            return rb->isActiveAndEnabled() ? Ref<RigidBody>(rb) : Ref<RigidBody>();
        }
    }
    return {};
}

void Collider::shapePose(Vec3& position, Quat& rotation, Vec3& scale) const
{
    const Transform& t = transform();
    position = t.transformPoint(center);
    rotation = t.rotation();
    scale = glm::abs(t.lossyScale());
}

// Builds a temporary shape, so the bounds follow the current settings without waiting for a step,
// at the cost of an allocation per call.
void Collider::worldBounds(Vec3& min, Vec3& max) const
{
    Vec3 p;
    Quat q;
    Vec3 s;
    shapePose(p, q, s);
    std::unique_ptr<btCollisionShape> shape = buildShape(s, false);
    btVector3 lo;
    btVector3 hi;
    shape->getAabb(detail::toBt(p, q), lo, hi);
    min = detail::fromBt(lo);
    max = detail::fromBt(hi);
}

void Collider::onEnable() { world().system<PhysicsWorld>().addCollider(*this); }

void Collider::onDisable()
{
    // The physics system may be absent by now, and then there is nothing to leave.
    if (PhysicsWorld* pw = world().findSystem<PhysicsWorld>())
    {
        pw->removeCollider(*this);
    }
}
} // namespace bt
