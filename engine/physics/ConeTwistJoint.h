// A ball joint with a swing cone and a twist limit, for ragdoll shoulders, hips and necks.
#pragma once

#include "engine/physics/Joint.h"

namespace bt
{
// A ball joint whose twist is about `axis` and whose swing is limited in a cone (degrees):
// swingSpan1 about the second axis, swingSpan2 about the third, twistSpan about `axis`.
class ConeTwistJoint : public Joint
{
    BT_COMPONENT(ConeTwistJoint, Joint)
public:
    static void describe(TypeBuilder<ConeTwistJoint>& t);
    Vec3 swingAxis{0.0f, 1.0f, 0.0f};
    float swingSpan1 = 45.0f;
    float swingSpan2 = 45.0f;
    float twistSpan = 30.0f;

protected:
    std::unique_ptr<btTypedConstraint> build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                             const btTransform& frameB) const override;
    Vec3 secondaryAxis() const override { return swingAxis; }
};
} // namespace bt
