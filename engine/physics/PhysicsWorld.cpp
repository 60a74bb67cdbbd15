#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/detail/Bullet.h"

namespace bt
{
struct PhysicsWorld::Impl
{
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

PhysicsWorld::PhysicsWorld(World&) : _impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld& PhysicsWorld::get() { return World::current().system<PhysicsWorld>(); }
btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return _impl->world; }
Vec3 PhysicsWorld::gravity() const { return detail::fromBt(_impl->world.getGravity()); }
void PhysicsWorld::setGravity(const Vec3& g) { _impl->world.setGravity(detail::toBt(g)); }
int PhysicsWorld::addStepListener(std::function<void(float)>) { return 0; }
void PhysicsWorld::removeStepListener(int) {}
void PhysicsWorld::syncTransforms() {}
void PhysicsWorld::step(float) {}
uint64_t PhysicsWorld::stepCount() const { return 0; }
bool PhysicsWorld::raycast(Vec3, Vec3, RaycastHit&, float, uint32_t, QueryTriggers) { return false; }
int PhysicsWorld::raycastAll(Vec3, Vec3, std::vector<RaycastHit>&, float, uint32_t, QueryTriggers) { return 0; }
int PhysicsWorld::raycastNonAlloc(Vec3, Vec3, std::span<RaycastHit>, float, uint32_t, QueryTriggers) { return 0; }
int PhysicsWorld::overlapSphere(Vec3, float, std::vector<Ref<Collider>>&, uint32_t, QueryTriggers) { return 0; }
int PhysicsWorld::overlapSphereNonAlloc(Vec3, float, std::span<Ref<Collider>>, uint32_t, QueryTriggers) { return 0; }
void PhysicsWorld::fixedStep(World&, float) {}
void PhysicsWorld::componentRemoved(Component&) {}
void PhysicsWorld::addCollider(Collider&) {}
void PhysicsWorld::removeCollider(Collider&) {}
void PhysicsWorld::colliderChanged(Collider&) {}
void PhysicsWorld::addBody(RigidBody&) {}
void PhysicsWorld::removeBody(RigidBody&) {}
void PhysicsWorld::bodyChanged(RigidBody&) {}
btRigidBody* PhysicsWorld::builtBody(RigidBody&) { return nullptr; }
void PhysicsWorld::addJoint(Joint&) {}
void PhysicsWorld::removeJoint(Joint&) {}
void PhysicsWorld::jointChanged(Joint&) {}
} // namespace bt
