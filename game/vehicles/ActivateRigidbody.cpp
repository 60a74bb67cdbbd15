/*
 * Adds a rigid body to an object when a car or the player enters its trigger, and separately logs
 * collisions with the player.
 */
#include "game/vehicles/ActivateRigidbody.h"

#include "engine/physics/Physics.h"

namespace game
{
BT_REGISTER_COMPONENT(ActivateRigidbody)
BT_REGISTER_COMPONENT(SwitchToPhysics)

void ActivateRigidbody::onTriggerEnter(bt::Collider& other)
{
    // An object that already has a body is left alone, so repeated entries neither add a second
    // one nor reset its motion.
    if ((other.compareTag("VehicleCollider") || other.compareTag("Player")) && !getComponent<bt::RigidBody>())
    {
        object().addComponent<bt::RigidBody>(); // the engine's defaults: 1 kg, gravity, not kinematic
    }
}

void SwitchToPhysics::onCollisionEnter(const bt::Collision& collision)
{
    if (const bt::Collider* other = collision.collider.get(); other && other->compareTag("Player"))
    {
        bt::Log::info("Player");
    }
}
} // namespace game
