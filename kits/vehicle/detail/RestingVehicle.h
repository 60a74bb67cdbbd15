// Bullet's raycast vehicle, idle while its chassis sleeps: a parked car at rest casts no wheel
// rays and pushes nothing until something wakes the chassis (a touch, a hit, a push, a driver).
#pragma once

#include <btBulletDynamicsCommon.h>

namespace bt::detail
{
class RestingVehicle : public btRaycastVehicle
{
public:
    using btRaycastVehicle::btRaycastVehicle;

    void updateAction(btCollisionWorld* world, btScalar step) override
    {
        if (getRigidBody()->isActive())
        {
            btRaycastVehicle::updateAction(world, step);
        }
    }
};
} // namespace bt::detail
