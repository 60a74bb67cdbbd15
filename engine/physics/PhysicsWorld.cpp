/*
 * Runs one physics step against Bullet and hands the resulting contacts to components. Each step
 * pulls scene changes into Bullet, lets listeners act, takes in their changes, records velocities,
 * simulates, writes results back and only then delivers contact events. The public PhysicsWorld
 * methods mostly forward to Impl, whose records link a component to its Bullet object. Change
 * notices merely mark a record, and the rebuild waits for a later flush, which builtBody can force
 * early.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Profiler.h"
#include "engine/physics/Collision.h"
#include "engine/physics/detail/PhysicsImpl.h"

#include <algorithm>

namespace bt
{
using namespace detail;

PhysicsWorld::Impl::Impl(World& w) : world(w)
{
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Bullet consults this callback before it stores an overlapping pair, so a refused pair never
    // reaches contact generation.
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders update their bounds when they move (we tell Bullet), not every step.
    dynamics.setForceUpdateAllAabbs(false);
}

// Constraints go first because they refer to the bodies removed below. Each component's record
// pointer is then cleared, since a component may outlive this object and methods such as
// colliderChanged treat a non-null record as live.
PhysicsWorld::Impl::~Impl()
{
    for (auto& j : joints)
    {
        dropJointConstraint(*j);
    }
    for (auto& c : colliders)
    {
        if (c->inWorld)
        {
            dynamics.removeCollisionObject(c->object.get());
        }
        c->collider->transform().unwatchMoves();
        Impl::recordOf(*c->collider) = nullptr;
    }
    for (auto& b : bodies)
    {
        if (b->inWorld)
        {
            dynamics.removeRigidBody(b->body.get());
        }
        b->rigidBody->transform().unwatchMoves();
        Impl::recordOf(*b->rigidBody) = nullptr;
    }
    for (auto& j : joints)
    {
        Impl::recordOf(*j->joint) = nullptr;
    }
}

void PhysicsWorld::Impl::step(float dt)
{
    BT_PROFILE_SCOPE("physics step");
    syncFromScene();
    // The size is read again on each pass and access is by index, so a listener may add another
    // without invalidating the loop; the added one runs in this same step.
    for (size_t i = 0; i < listeners.size(); ++i)
    {
        auto listener = listeners[i].second; // a listener may remove itself or others
        listener(dt);
    }
    // Listeners may have moved or switched things; what they did is seen by this step.
    takeMoves();
    flush();
    // Solving contacts alters velocities, so the speeds from before the impact have to be saved
    // ahead of stepSimulation.
    for (BodyRecord* b : dynamicBodies)
    {
        if (b->inWorld && b->body->isActive())
        {
            b->preLinear = b->body->getLinearVelocity();
            b->preAngular = b->body->getAngularVelocity();
        }
        else
        {
            // Asleep or out of the world: at rest, whatever it moved at before it dozed off.
            b->preLinear.setZero();
            b->preAngular.setZero();
        }
    }
    {
        BT_PROFILE_SCOPE("bullet step");
        // With zero substeps Bullet advances exactly once by dt, without its own time accumulator
        // or interpolation; the caller is responsible for the fixed rate.
        dynamics.stepSimulation(dt, 0, dt);
    }
    ++steps;
    writeBack();
    std::vector<ContactEvent> events;
    contacts.update(dispatcher, steps, events);
    deliver(events);
}

namespace
{
// Calls `hook` on every live component of the objects that hear about a contact of `self`: its
// own object and its rigid body's object.
template <class Hook>
void notify(Collider& self, RigidBody* body, Hook&& hook)
{
    SceneObject* targets[2] = {&self.object(), body ? &body->object() : nullptr};
    // When the body sits on the collider's own object, both targets are the same, and its hooks
    // would otherwise run twice.
    if (targets[1] == targets[0])
    {
        targets[1] = nullptr;
    }
    for (SceneObject* obj : targets)
    {
        if (!obj || obj->pendingDestroy() || !obj->activeInHierarchy())
        {
            continue;
        }
        // Hooks may add or destroy components, so the loop walks a copied list of refs and checks
        // each one again just before its call.
        std::vector<ComponentRef> receivers;
        for (const auto& c : obj->components())
        {
            receivers.emplace_back(c.get());
        }
        for (const ComponentRef& r : receivers)
        {
            Component* c = r.get();
            // A hook that returns false ends the whole notification, including the second target.
            if (c && c->isActiveAndEnabled() && !hook(*c))
            {
                return;
            }
        }
    }
}
} // namespace

void PhysicsWorld::Impl::deliver(const std::vector<ContactEvent>& events)
{
    for (const ContactEvent& e : events)
    {
        // Side 0 tells a about b, side 1 tells b about a. The validity check is repeated for side
        // 1 because hooks run for side 0 may have removed either collider.
        for (int side = 0; side < 2; ++side)
        {
            Collider* self = (side == 0 ? e.a : e.b).get();
            const Ref<Collider>& otherRef = side == 0 ? e.b : e.a;
            // Either side switched off or destroyed since: its contacts ended quietly.
            if (!self || !otherRef || !recordOf(*self) || !recordOf(*otherRef))
            {
                break;
            }
            RigidBody* body = (side == 0 ? e.bodyA : e.bodyB).get();
            if (e.trigger)
            {
                notify(*self, body, [&](Component& c) {
                    Collider* other = otherRef.get();
                    // An earlier receiver may have destroyed the other collider, and the trigger
                    // hooks take it by reference, so it is looked up before every call.
                    if (!other)
                    {
                        return false;
                    }
                    e.enter ? c.onTriggerEnter(*other) : c.onTriggerExit(*other);
                    return true;
                });
                continue;
            }
            Collision col;
            col.collider = otherRef;
            col.rigidBody = side == 0 ? e.bodyB : e.bodyA;
            col.point = e.point;
            // Directions are stored from a's viewpoint and flipped for b. If a falls at (0,-5,0)
            // onto a resting b, normalOnB is (0,1,0) and velocityBMinusA is (0,5,0); a receives
            // those, while b receives (0,-1,0) and (0,-5,0).
            col.normal = side == 0 ? e.normalOnB : -e.normalOnB;
            col.relativeVelocity = side == 0 ? e.velocityBMinusA : -e.velocityBMinusA;
            col.otherVelocity = side == 0 ? e.velocityB : e.velocityA;
            col.otherAngularVelocity = side == 0 ? e.angularB : e.angularA;
            notify(*self, body, [&](Component& c) {
                c.onCollisionEnter(col);
                return true;
            });
        }
    }
}

// ---- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : _impl(std::make_unique<Impl>(world)) {}
// Defined here because the header only declares Impl, and unique_ptr needs the complete type to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::get() { return World::current().system<PhysicsWorld>(); }
btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return _impl->dynamics; }
Vec3 PhysicsWorld::gravity() const { return fromBt(_impl->dynamics.getGravity()); }

void PhysicsWorld::setGravity(const Vec3& g)
{
    // A NaN or infinite vector would spread into body velocities and positions, so it is ignored
    // and the previous gravity stays.
    if (!math::isFinite(g))
    {
        return;
    }
    _impl->dynamics.setGravity(toBt(g)); // reaches every body that uses world gravity
    for (auto& b : _impl->bodies)
    {
        if (b->inWorld && b->dynamic)
        {
            b->body->activate(true);
        }
    }
}

int PhysicsWorld::addStepListener(std::function<void(float)> listener)
{
    // Ids only count up, so removing a listener does not free its id for a later one.
    const int id = _impl->nextListenerId++;
    _impl->listeners.emplace_back(id, std::move(listener));
    return id;
}

void PhysicsWorld::removeStepListener(int id)
{
    std::erase_if(_impl->listeners, [id](const auto& l) { return l.first == id; });
}

void PhysicsWorld::syncTransforms() { _impl->syncFromScene(); }
void PhysicsWorld::step(float dt) { _impl->step(dt); }
uint64_t PhysicsWorld::stepCount() const { return _impl->steps; }
void PhysicsWorld::fixedStep(World&, float dt) { _impl->step(dt); }

void PhysicsWorld::componentRemoved(Component& c)
{
    // Normally each component leaves in its own disable step; this catches any that did not.
    if (auto* col = dynamic_cast<Collider*>(&c))
    {
        _impl->removeCollider(*col);
    }
    else if (auto* rb = dynamic_cast<RigidBody*>(&c))
    {
        _impl->removeBody(*rb);
    }
    else if (auto* j = dynamic_cast<Joint*>(&c))
    {
        _impl->removeJoint(*j);
    }
}

void PhysicsWorld::addCollider(Collider& c) { _impl->addCollider(c); }
void PhysicsWorld::removeCollider(Collider& c) { _impl->removeCollider(c); }

void PhysicsWorld::colliderChanged(Collider& c)
{
    // Without a record the collider is not registered, and there is nothing to mark.
    if (ColliderRecord* rec = Impl::recordOf(c))
    {
        _impl->markCollider(*rec);
    }
}

void PhysicsWorld::addBody(RigidBody& b) { _impl->addBody(b); }
void PhysicsWorld::removeBody(RigidBody& b) { _impl->removeBody(b); }

void PhysicsWorld::bodyChanged(RigidBody& b)
{
    if (BodyRecord* rec = Impl::recordOf(b))
    {
        _impl->markBody(*rec);
    }
}

btRigidBody* PhysicsWorld::builtBody(RigidBody& b)
{
    BodyRecord* rec = Impl::recordOf(b);
    if (!rec)
    {
        return nullptr;
    }
    // Pending structural changes anywhere force the flush, even if this body's own record is
    // clean. The record is fetched again afterwards rather than trusting the pointer across the
    // flush.
    if (rec->dirty || _impl->structureDirty)
    {
        _impl->takeMoves(); // a record built now starts from where things are
        _impl->flush();
        rec = Impl::recordOf(b);
    }
    return rec ? rec->body.get() : nullptr;
}

void PhysicsWorld::addJoint(Joint& j) { _impl->addJoint(j); }
void PhysicsWorld::removeJoint(Joint& j) { _impl->removeJoint(j); }

void PhysicsWorld::jointChanged(Joint& j)
{
    if (JointRecord* rec = Impl::recordOf(j))
    {
        _impl->markJoint(*rec);
    }
}
} // namespace bt
