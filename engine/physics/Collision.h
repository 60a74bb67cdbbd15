// What a component learns when its object's collider starts touching another one.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace bt
{
class Collider;
class RigidBody;
class SceneObject;

struct Collision
{
    Ref<Collider> collider;   // the other collider
    Ref<RigidBody> rigidBody; // the other collider's rigid body; none when it is static
    // Velocity of the other side at the contact point minus this side's, just before they met.
    Vec3 relativeVelocity{0.0f};
    // Velocity of the other collider's rigid body (its centre of mass) just before they met; zero
    // when it has none. A light kinematic obstacle stops a heavy car within the step that reports
    // the contact, so the body's velocity read afterwards is no longer the speed it struck with.
    Vec3 otherVelocity{0.0f};
    Vec3 otherAngularVelocity{0.0f}; // likewise, radians per second about world axes
    Vec3 point{0.0f};  // a contact point in world space
    Vec3 normal{0.0f}; // world direction pointing from the other collider toward this one

    // The other collider's object, or nullptr once it is gone.
    SceneObject* object() const;
};
} // namespace bt
