// Turns a fixed prop (a bin, a bench, a hydrant, a cone) into a loose physics object the moment a
// car or the player runs into it. The prop carries a trigger a little larger than its solid shape.
#pragma once

#include "engine/core/Core.h"

namespace game
{
class ActivateRigidbody : public bt::Component
{
    BT_COMPONENT(ActivateRigidbody, bt::Component)
public:
    void onTriggerEnter(bt::Collider& other) override;
};

// Writes "Player" to the log when the player runs into its object; changes nothing else.
class SwitchToPhysics : public bt::Component
{
    BT_COMPONENT(SwitchToPhysics, bt::Component)
public:
    void onCollisionEnter(const bt::Collision& collision) override;
};
} // namespace game
