/*
 * Holds a rigid body's settings and passes velocities, forces and torques on to its Bullet body.
 * Setters store the value and mark the body changed, leaving the physics world to apply it. Calls
 * that act on Bullet go through bulletBody(), which has pending changes built first, while const
 * getters read the record as it stands. Kinematic bodies ignore forces and report the stored
 * velocity.
 */
#include "engine/physics/RigidBody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Bullet.h"
#include "engine/physics/detail/Records.h"

#include <algorithm>
#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(RigidBody)

using detail::fromBt;
using detail::toBt;

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() = default;

void RigidBody::describe(TypeBuilder<RigidBody>& t)
{
    t.field("mass", &RigidBody::_mass)
        .field("isKinematic", &RigidBody::_isKinematic)
        .field("useGravity", &RigidBody::_useGravity)
        .field("drag", &RigidBody::_drag)
        .field("angularDrag", &RigidBody::_angularDrag)
        .field("freezeRotation", &RigidBody::_freezeRotation)
        .field("centerOfMass", &RigidBody::_centerOfMass);
}

void RigidBody::changed()
{
    // Without a record there is nothing to mark, and the fields alone carry the setting.
    if (_record)
    {
        world().system<PhysicsWorld>().bodyChanged(*this);
    }
}

void RigidBody::setMass(float mass)
{
    if (mass != _mass)
    {
        _mass = mass;
        changed();
    }
}

void RigidBody::setKinematic(bool kinematic)
{
    if (kinematic == _isKinematic)
    {
        return;
    }
    // A body turning kinematic keeps reading zero (or what code sets next); one turning dynamic
    // starts from rest, as its kinematic motion is not a velocity it had.
    _velocity = Vec3(0.0f);
    _angularVelocity = Vec3(0.0f);
    _isKinematic = kinematic;
    changed();
}

void RigidBody::setUseGravity(bool use)
{
    if (use != _useGravity)
    {
        _useGravity = use;
        changed();
    }
}

void RigidBody::setDrag(float drag)
{
    _drag = drag;
    changed();
}

void RigidBody::setAngularDrag(float drag)
{
    _angularDrag = drag;
    changed();
}

void RigidBody::setFreezeRotation(bool freeze)
{
    if (freeze != _freezeRotation)
    {
        _freezeRotation = freeze;
        changed();
    }
}

void RigidBody::setCenterOfMass(const Vec3& local)
{
    _centerOfMass = local;
    changed();
}

btRigidBody* RigidBody::bulletBody()
{
    // Can trigger a flush of pending changes, so this is more than a plain getter.
    return _record ? world().system<PhysicsWorld>().builtBody(*this) : nullptr;
}

Vec3 RigidBody::worldCenterOfMass() const
{
    // While changes are pending the Bullet body may still have the old centre, so it is worked out
    // from the transform: position (2, 0, 0), no rotation and a local centre of (0, 1, 0) give (2,
    // 1, 0).
    if (_record && _record->body && !_record->dirty)
    {
        return fromBt(_record->body->getCenterOfMassPosition());
    }
    return transform().position() + transform().rotation() * _centerOfMass;
}

Vec3 RigidBody::velocity() const
{
    if (!_isKinematic && _record && _record->body)
    {
        return fromBt(_record->body->getLinearVelocity());
    }
    return _velocity;
}

void RigidBody::setVelocity(const Vec3& v)
{
    // Stored even when no Bullet body exists, so velocity() can still report it.
    _velocity = v;
    if (btRigidBody* b = _isKinematic ? nullptr : bulletBody())
    {
        b->setLinearVelocity(toBt(v));
        b->activate(true);
    }
}

Vec3 RigidBody::angularVelocity() const
{
    if (!_isKinematic && _record && _record->body)
    {
        return fromBt(_record->body->getAngularVelocity());
    }
    return _angularVelocity;
}

void RigidBody::setAngularVelocity(const Vec3& w)
{
    _angularVelocity = w;
    if (btRigidBody* b = _isKinematic ? nullptr : bulletBody())
    {
        b->setAngularVelocity(toBt(w));
        b->activate(true);
    }
}

Vec3 RigidBody::pointVelocity(const Vec3& worldPoint) const
{
    // Adds the spin's share at the point: angular velocity (0, 2, 0) at an offset of (1, 0, 0)
    // from the centre of mass contributes (0, 0, -2).
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void RigidBody::addForce(const Vec3& force, ForceMode mode)
{
    btRigidBody* b = _isKinematic ? nullptr : bulletBody();
    if (!b || !math::isFinite(force))
    {
        return;
    }
    const btVector3 f = toBt(force);
    switch (mode)
    {
    case ForceMode::Force:
        b->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides forces by mass, so multiplying first cancels it: 2 on a mass of 5 is
        // applied as 10. The lower bound stops a negative mass from reversing the push.
        b->applyCentralForce(f * std::max(_mass, 0.0f));
        break;
    case ForceMode::Impulse:
        b->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        // The linear factor is applied by hand because setting a velocity bypasses it, and locked
        // axes must stay locked.
        b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
        break;
    }
    b->activate(true);
}

void RigidBody::addRelativeForce(const Vec3& localForce, ForceMode mode)
{
    addForce(transform().rotation() * localForce, mode);
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& worldPosition, ForceMode mode)
{
    btRigidBody* b = _isKinematic ? nullptr : bulletBody();
    if (!b || !math::isFinite(force) || !math::isFinite(worldPosition))
    {
        return;
    }
    // Bullet expects the point as a world-space offset from the centre of mass; that lever arm is
    // what produces the spin.
    const btVector3 rel = toBt(worldPosition) - b->getCenterOfMassPosition();
    const btScalar m = std::max(_mass, 0.0f);
    switch (mode)
    {
    case ForceMode::Force:
        b->applyForce(toBt(force), rel);
        break;
    case ForceMode::Acceleration:
        b->applyForce(toBt(force) * m, rel);
        break;
    case ForceMode::Impulse:
        b->applyImpulse(toBt(force), rel);
        break;
    case ForceMode::VelocityChange:
        // Goes through an impulse scaled by mass, rather than setting the velocity as addForce
        // does, so that the off-centre push also turns the body.
        b->applyImpulse(toBt(force) * m, rel);
        break;
    }
    b->activate(true);
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode)
{
    btRigidBody* b = _isKinematic ? nullptr : bulletBody();
    if (!b || !math::isFinite(torque))
    {
        return;
    }
    const btVector3 t = toBt(torque);
    switch (mode)
    {
    case ForceMode::Force:
        b->applyTorque(t);
        break;
    case ForceMode::Impulse:
        b->applyTorqueImpulse(t);
        break;
    case ForceMode::Acceleration:
        // Changes the angular velocity directly, so inertia plays no part: 10 with a fixed step of
        // 0.02 adds 0.2 at once.
        b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor() * world().time().fixedDeltaTime);
        break;
    case ForceMode::VelocityChange:
        b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
        break;
    }
    b->activate(true);
}

void RigidBody::addExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode)
{
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) || !math::isFinite(centre))
    {
        return;
    }
    const Vec3 com = worldCenterOfMass();
    const float distance = glm::length(com - centre);
    // A radius of zero or less means no range limit, and the falloff below then stays at 1.
    if (radius > 0.0f && distance > radius)
    {
        return;
    }
    // Falls linearly to zero at the radius: distance 4 of 10 leaves 0.6, so a force of 100 pushes
    // with 60.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // The push points away from a centre lowered by the modifier, so bodies beside it lift.
    const Vec3 from = centre - Vec3(0.0f, upwardsModifier, 0.0f);
    // Only the direction uses the lowered centre; the falloff kept the real one. With the centre
    // at the origin, the body at (3, 0, 0) and a modifier of 4, this is (3, 4, 0), or (0.6, 0.8,
    // 0) once normalised.
    Vec3 dir = com - from;
    const float len = glm::length(dir);
    // A body sitting on the centre has no direction to be pushed in, and dividing by zero would
    // give NaN, so it goes straight up.
    dir = len > 1e-6f ? dir / len : Vec3(0.0f, 1.0f, 0.0f);
    addForce(dir * (force * falloff), mode);
}

bool RigidBody::isSleeping() const
{
    // Reads as awake when no Bullet body has been built.
    return _record && _record->body && !_record->body->isActive();
}

void RigidBody::wakeUp()
{
    if (btRigidBody* b = bulletBody())
    {
        b->activate(true);
    }
}

void RigidBody::onEnable() { world().system<PhysicsWorld>().addBody(*this); }

void RigidBody::onDisable()
{
    if (PhysicsWorld* pw = world().findSystem<PhysicsWorld>())
    {
        pw->removeBody(*this);
    }
}
} // namespace bt
