// A hinge joint: one rotation axis, with optional angle limits.
#pragma once

#include "engine/physics/Joint.h"

namespace bt
{
// A hinge about `axis`, optionally limited (degrees, relative to the pose it was built in).
class HingeJoint : public Joint
{
    BT_COMPONENT(HingeJoint, Joint)
public:
    static void describe(TypeBuilder<HingeJoint>& t);
    bool useLimits = false;
    float minAngle = -45.0f;
    float maxAngle = 45.0f;

protected:
    std::unique_ptr<btTypedConstraint> build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                             const btTransform& frameB) const override;
};
} // namespace bt
