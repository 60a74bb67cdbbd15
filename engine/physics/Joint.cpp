/*
 * Keeps a joint registered with the physics system while the component is enabled; the record
 * pointer shows whether there is a constraint to report or rebuild.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Bullet.h"
#include "engine/physics/detail/Records.h"

namespace bt
{
BT_REGISTER_COMPONENT(Joint)

Joint::Joint() = default;
Joint::~Joint() = default;

void Joint::describe(TypeBuilder<Joint>& t)
{
    t.field("connectedBody", &Joint::connectedBody)
        .field("anchor", &Joint::anchor)
        .field("axis", &Joint::axis)
        .field("enableCollision", &Joint::enableCollision);
}

void Joint::rebuild()
{
    if (_record)
    {
        world().system<PhysicsWorld>().jointChanged(*this);
    }
}

btTypedConstraint* Joint::bulletConstraint() const { return _record ? _record->constraint.get() : nullptr; }

void Joint::onEnable() { world().system<PhysicsWorld>().addJoint(*this); }

void Joint::onDisable()
{
    // findSystem may return null, and then there is no registration to undo; onEnable calls system
    // instead because it cannot do without one.
    if (PhysicsWorld* pw = world().findSystem<PhysicsWorld>())
    {
        pw->removeJoint(*this);
    }
}
} // namespace bt
