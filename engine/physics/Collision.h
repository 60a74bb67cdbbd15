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
    Vec3 point{0.0f};  // a contact point in world space
    Vec3 normal{0.0f}; // world direction pointing from the other collider toward this one

    // The other collider's object, or nullptr once it is gone.
    SceneObject* object() const;
};
} // namespace bt
