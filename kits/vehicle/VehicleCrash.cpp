#include "kits/vehicle/VehicleCrash.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Particles.h"
#include "kits/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(VehicleCrash)

void VehicleCrash::describe(TypeBuilder<VehicleCrash>& t)
{
    t.field("crashSound", &VehicleCrash::crashSound)
        .field("minImpact", &VehicleCrash::minImpact)
        .field("fullImpact", &VehicleCrash::fullImpact)
        .field("crashWindow", &VehicleCrash::crashWindow)
        .field("speedLoss", &VehicleCrash::speedLoss)
        .field("minMass", &VehicleCrash::minMass)
        .field("softTags", &VehicleCrash::softTags)
        .field("sparks", &VehicleCrash::sparks);
}

bool VehicleCrash::isCrash(const Collision& c) const
{
    const Collider* other = c.collider.get();
    if (!other || other->isTrigger())
    {
        return false;
    }
    for (const std::string& tag : softTags)
    {
        if (other->compareTag(tag))
        {
            return false;
        }
    }
    // Something that gives way easily (a bin, a cone, a ragdoll's bone) is knocked aside, not crashed into.
    const RigidBody* body = c.rigidBody.get();
    return !body || body->isKinematic() || body->mass() >= minMass;
}

float VehicleCrash::strengthOf(float speed) const
{
    return math::clamp01((speed - minImpact) / std::max(fullImpact - minImpact, 0.1f));
}

void VehicleCrash::onCollisionEnter(const Collision& c)
{
    // How fast the two sides closed along the contact normal: a scrape along a wall is a light crash.
    const float closing = std::abs(glm::dot(c.relativeVelocity, c.normal));
    if (closing < minImpact || !isCrash(c))
    {
        return;
    }
    const float now = Time::time();
    const bool joins = now - _crashStart <= crashWindow;
    const float previous = joins ? _peak : 0.0f;
    if (closing <= previous)
    {
        return; // one more collider of the same impact, no harder than it
    }
    if (!joins)
    {
        _crashStart = now;
        ++_crashes;
    }
    _peak = closing;
    const float strength = strengthOf(closing);
    const float added = strength - (joins ? strengthOf(previous) : 0.0f);
    _lastStrength = strength;
    slow(c.normal, closing - previous);
    if (sparks)
    {
        throwSparks(c.point, c.normal, strength, added);
    }
    if (!joins || added > 0.25f)
    {
        sound(strength);
    }
    if (VehicleCamera* camera = VehicleCamera::instance().get();
        camera && camera->isActiveAndEnabled() && camera->targetTransform() == &transform())
    {
        camera->shake(added);
    }
    const VehicleImpact impact{closing, previous, strength, added, c.point, c.normal, c.collider->object().ref()};
    sendMessage(object(), ON_CRASH_MESSAGE, impact, Receiver::Optional);
}

void VehicleCrash::throwSparks(const Vec3& point, const Vec3& normal, float strength, float added)
{
    // A shower for a hard crash, a few for a knock, thrown back and up over the bonnet so a chase
    // camera sees them; a puff of grit where the car struck.
    const Vec3 up = math::normalized(normal + Vec3(0.0f, 1.2f, 0.0f));
    const Vec3 bonnet = point + Vec3(0.0f, 0.5f, 0.0f) + normal * 0.2f;
    const int bursts = 3 + static_cast<int>(std::lround(6.0f * added));
    for (int i = 0; i < bursts; ++i)
    {
        Particles::emit(ParticleEffect::HitSparks, bonnet, up, 1.5f + 1.5f * strength);
    }
    Particles::emit(ParticleEffect::Dust, bonnet, up, 1.5f + 2.0f * strength);
}

void VehicleCrash::slow(const Vec3& normal, float closing)
{
    RigidBody* body = getComponent<RigidBody>();
    if (!body || body->isKinematic() || speedLoss <= 0.0f)
    {
        return;
    }
    const Vec3 n = math::normalized(normal);
    const Vec3 v = body->velocity();
    const Vec3 across = n * glm::dot(v, n);
    const Vec3 along = v - across;
    const float speed = math::length(along);
    if (speed < 1e-3f)
    {
        return;
    }
    const float kept = std::max(0.0f, speed - speedLoss * closing) / speed;
    body->setVelocity(across + along * kept);
    body->setAngularVelocity(body->angularVelocity() * std::max(kept, 0.5f));
}

void VehicleCrash::sound(float strength)
{
    if (!crashSound)
    {
        return;
    }
    AudioSource* s = getComponent<AudioSource>();
    if (!s || s->loop)
    {
        s = &object().addComponent<AudioSource>();
        s->playOnAwake = false;
        s->maxDistance = 150.0f;
    }
    s->playOneShot(crashSound, 0.25f + 0.75f * strength);
}
} // namespace bt
