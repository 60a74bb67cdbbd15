/*
 * Builds Bullet's cone-twist constraint from the joint's frames and its spans in degrees. Without
 * a second body it is made from `a` and frameA alone, and frameB goes unused.
 */
#include "engine/physics/ConeTwistJoint.h"

#include "engine/physics/detail/Bullet.h"

namespace bt
{
BT_REGISTER_COMPONENT(ConeTwistJoint)

void ConeTwistJoint::describe(TypeBuilder<ConeTwistJoint>& t)
{
    t.field("swingAxis", &ConeTwistJoint::swingAxis)
        .field("swingSpan1", &ConeTwistJoint::swingSpan1)
        .field("swingSpan2", &ConeTwistJoint::swingSpan2)
        .field("twistSpan", &ConeTwistJoint::twistSpan);
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                         const btTransform& frameB) const
{
    // Bullet twists about the frame's X axis, which is our joint axis already.
    std::unique_ptr<btConeTwistConstraint> cone = b ? std::make_unique<btConeTwistConstraint>(a, *b, frameA, frameB)
                                                    : std::make_unique<btConeTwistConstraint>(a, frameA);
    // Bullet takes radians, in the order swing, swing, twist: the default 45, 45 and 30 become
    // about 0.785, 0.785 and 0.524.
    cone->setLimit(swingSpan1 * math::DEG2RAD, swingSpan2 * math::DEG2RAD, twistSpan * math::DEG2RAD);
    return cone;
}
} // namespace bt
