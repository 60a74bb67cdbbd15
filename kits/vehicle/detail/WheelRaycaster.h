// The rays a raycast vehicle casts for its wheels. Unlike Bullet's default caster it never hits
// the car itself (its chassis, or bodies riding in it such as the driver's limbs) nor triggers (the
// car's own traffic sensor sits right in front of its wheels), only what the chassis collides with,
// and it lets the wheels stand on static ground that is not a rigid body.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace bt::detail
{
class WheelRaycaster : public btVehicleRaycaster
{
public:
    WheelRaycaster(btCollisionWorld& world, const btRigidBody& chassis) : _world(world), _chassis(chassis) {}

    // Collision objects the wheels look through besides the chassis.
    std::vector<const btCollisionObject*>& ignored() { return _ignored; }

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    btCollisionWorld& _world;
    const btRigidBody& _chassis;
    std::vector<const btCollisionObject*> _ignored;
};
} // namespace bt::detail
