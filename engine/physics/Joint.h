// Base of joints: ties this object's rigid body to `connectedBody` (or to the world when none)
// at `anchor` (local to this object) about `axis` (local). Joined bodies do not collide with each
// other unless enableCollision is set. The joint is built from the bodies' poses when it starts.
#pragma once

#include "engine/core/Component.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace bt
{
class RigidBody;
class PhysicsWorld;

namespace detail
{
struct JointRecord;
}

class Joint : public Component
{
    BT_COMPONENT(Joint, Component)
public:
    Joint();
    ~Joint() override;
    static void describe(TypeBuilder<Joint>& t);

    Ref<RigidBody> connectedBody;
    Vec3 anchor{0.0f};
    Vec3 axis{1.0f, 0.0f, 0.0f};
    bool enableCollision = false;

    // Makes the joint rebuild from the bodies' current poses before the next step.
    void rebuild();
    btTypedConstraint* bulletConstraint() const;

    void onEnable() override;
    void onDisable() override;

protected:
    friend class PhysicsWorld;
    // Creates the Bullet constraint between two bodies (b may be null: the world). The frames have
    // their origin at the anchor and their X axis along `axis`, in each body's own frame.
    virtual std::unique_ptr<btTypedConstraint> build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                     const btTransform& frameB) const = 0;
    // The frames' Y axis (made perpendicular to `axis`), local to this object.
    virtual Vec3 secondaryAxis() const { return Vec3(0.0f, 1.0f, 0.0f); }

private:
    detail::JointRecord* _record = nullptr;
};
} // namespace bt
