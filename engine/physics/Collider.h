// Base of every collider: a shape on a scene object, static on its own, moved by the rigid body on
// its object or nearest parent. The object's layer decides what it meets (Layers::collides).
// Disabling the component or its object takes it out of the world; its contacts end quietly.
#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <vector>

class btCollisionShape;

namespace bt
{
class RigidBody;
class PhysicsWorld;

namespace detail
{
struct ColliderRecord;
}

class Collider : public Component
{
    BT_COMPONENT(Collider, Component)
public:
    Collider();
    ~Collider() override;
    static void describe(TypeBuilder<Collider>& t);

    // Offset of the shape from the object's origin, in the object's local space. Changes made by
    // code to this and the shape settings are picked up at the next fixed step (or syncTransforms).
    Vec3 center{0.0f};

    bool isTrigger() const { return _isTrigger; }
    void setTrigger(bool trigger);

    // The rigid body that moves this collider: on its object or the nearest parent; none = static.
    Ref<RigidBody> attachedRigidBody() const;

    // World-space axis-aligned bounds of the shape.
    void worldBounds(Vec3& min, Vec3& max) const;
    // The shape's surface as world-space triangles (appended), for baking navigation input.
    virtual void appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;

    void onEnable() override;
    void onDisable() override;

protected:
    friend class PhysicsWorld;
    // Builds the Bullet shape for the given world scale (absolute values). `forBody` is true when
    // a dynamic or kinematic rigid body carries it.
    virtual std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool forBody) const = 0;
    // A number that changes whenever the shape's own settings change (size, radius, mesh...).
    virtual uint64_t shapeKey() const = 0;
    // Notes that a shape setting changed, so the next step rebuilds it.
    void markShapeChanged();

    // World pose of the shape's centre (object pose with `center` applied) and its scale.
    void shapePose(Vec3& position, Quat& rotation, Vec3& scale) const;

private:
    bool _isTrigger = false;
    detail::ColliderRecord* _record = nullptr; // owned by the PhysicsWorld while registered
};
} // namespace bt
