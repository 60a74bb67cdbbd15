/*
 * Builds a Bullet hinge between two bodies, or from one body alone when `b` is null, with optional
 * angle limits.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/physics/detail/Bullet.h"

namespace bt
{
BT_REGISTER_COMPONENT(HingeJoint)

void HingeJoint::describe(TypeBuilder<HingeJoint>& t)
{
    t.field("useLimits", &HingeJoint::useLimits)
        .field("minAngle", &HingeJoint::minAngle)
        .field("maxAngle", &HingeJoint::maxAngle);
}

std::unique_ptr<btTypedConstraint> HingeJoint::build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                     const btTransform& frameB) const
{
    // Bullet hinges turn about their frame's Z axis; ours turn about X (the joint's axis).
    const btTransform xToZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    // The quarter turn about Y is applied on the right, in the frame's own space, so the new Z
    // lies along the old X. Both frames need it to keep their axes matched.
    std::unique_ptr<btHingeConstraint> hinge =
        b ? std::make_unique<btHingeConstraint>(a, *b, frameA * xToZ, frameB * xToZ)
          : std::make_unique<btHingeConstraint>(a, frameA * xToZ);
    // Without a limit Bullet's hinge turns freely.
    if (useLimits)
    {
        hinge->setLimit(minAngle * math::DEG2RAD, maxAngle * math::DEG2RAD);
    }
    return hinge;
}
} // namespace bt
