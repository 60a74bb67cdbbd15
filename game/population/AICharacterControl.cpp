#include "game/population/AICharacterControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Profiler.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"
#include "game/population/CrowdAlarm.h"
#include "kits/walking/WalkAnimation.h"
#include "kits/walking/WalkingCharacter.h"

#include <cmath>

namespace game
{
namespace
{
constexpr uint32_t WALKABLE_MASK = 1; // the "Walkable" area is area 0
constexpr float BOUNDS_SEARCH_FRACTION = 0.01f;
} // namespace

BT_REGISTER_COMPONENT(AICharacterControl)

void AICharacterControl::describe(bt::TypeBuilder<AICharacterControl>& t)
{
    t.field("playerRoot", &AICharacterControl::playerRoot)
        .field("deathSoundClips", &AICharacterControl::deathSoundClips)
        .field("minBoundsPoint", &AICharacterControl::minBoundsPoint)
        .field("maxBoundsPoint", &AICharacterControl::maxBoundsPoint)
        .field("boundsSize", &AICharacterControl::boundsSize)
        .method("MuckAbout", &AICharacterControl::MuckAbout)
        .method("OnDead", &AICharacterControl::OnDead)
        .method(bt::ON_HIT_MESSAGE, &AICharacterControl::OnHit);
}

void AICharacterControl::onCreate()
{
    _agent = bt::Ref<bt::NavAgent>(getComponentInChildren<bt::NavAgent>(true));
    _character = bt::Ref<bt::WalkingCharacter>(getComponent<bt::WalkingCharacter>());
    if (bt::NavAgent* a = _agent.get())
    {
        a->setUpdateRotation(false);
        a->setUpdatePosition(true);
    }
    DisableRagdoll(false);
    CrowdAlarm::of(world()); // so that this world's gunfire and blasts are heard
}

void AICharacterControl::DisableRagdoll(bool active)
{
    bt::SceneObject* root = playerRoot.get();
    if (!root)
    {
        return;
    }
    for (bt::RigidBody* body : root->getComponentsInChildren<bt::RigidBody>())
    {
        body->setKinematic(!active);
    }
    for (bt::Collider* collider : root->getComponentsInChildren<bt::Collider>())
    {
        collider->setEnabled(active);
    }
}

void AICharacterControl::onUpdate()
{
    BT_PROFILE_SCOPE("pedestrians");
    bt::NavAgent* a = _agent.get();
    if (!a || !a->isActiveAndEnabled())
    {
        return;
    }
    if (isRunning())
    {
        keepRunning(*a, bt::Time::deltaTime());
    }
    if (a->pathPending())
    {
        return;
    }
    if (!isRunning())
    {
        MuckAbout();
    }
    const bt::Vec3 move = a->remainingDistance() > a->stoppingDistance ? a->desiredVelocity() / 2.0f : bt::Vec3(0.0f);
    if (bt::WalkingCharacter* walker = _character.get())
    {
        walker->move(move, false, false);
    }
}

void AICharacterControl::MuckAbout()
{
    bt::NavAgent* a = _agent.get();
    if (a && bt::math::length(a->desiredVelocity()) < STOPPED_SPEED)
    {
        a->setDestination(GetRandomTargetPoint());
    }
}

void AICharacterControl::computeBounds()
{
    const float inf = std::numeric_limits<float>::infinity();
    minBoundsPoint = bt::Vec3(inf);
    maxBoundsPoint = bt::Vec3(-inf);
    for (const bt::Vec3& v : bt::NavMesh::get().vertices())
    {
        minBoundsPoint = glm::min(minBoundsPoint, v);
        maxBoundsPoint = glm::max(maxBoundsPoint, v);
    }
    boundsSize = bt::math::length(maxBoundsPoint - minBoundsPoint);
}

bt::Vec3 AICharacterControl::GetRandomTargetPoint()
{
    if (boundsSize < 0.0f)
    {
        computeBounds();
    }
    const bt::Vec3 own = transform().position();
    if (!std::isfinite(boundsSize)) // no mesh at all
    {
        return own;
    }
    const bt::Vec3 p(bt::Random::range(minBoundsPoint.x, maxBoundsPoint.x),
                     bt::Random::range(minBoundsPoint.y, maxBoundsPoint.y),
                     bt::Random::range(minBoundsPoint.z, maxBoundsPoint.z));
    bt::Vec3 found;
    // A failed search leaves the pedestrian where it stands; it simply picks again.
    if (!bt::NavMesh::get().samplePosition(p, found, boundsSize * BOUNDS_SEARCH_FRACTION, WALKABLE_MASK))
    {
        return own;
    }
    return found;
}

void AICharacterControl::onCollisionEnter(const bt::Collision& collision)
{
    const bt::Collider* other = collision.collider.get();
    if (!other || !(other->compareTag("VehicleCollider") || other->compareTag("Player")))
    {
        return;
    }
    // The speed the body struck with: our kinematic body does not give way, so by the time the
    // contact is reported the step has already brought the car nearly to rest.
    bt::RigidBody* striker = collision.rigidBody.get();
    if (!striker || bt::math::length(collision.otherVelocity) <= DEADLY_SPEED)
    {
        return;
    }
    const bt::RigidBody* own = getComponent<bt::RigidBody>();
    const float ownMass = own ? own->mass() : 0.0f;
    OnDead();
    throwAhead(collision.otherVelocity);
    // That stop (and the spin a hit on a bumper's corner gave) was the immovable body's doing, not
    // a person's: the striker goes on with what a 70 kg body takes from it in a plastic hit (a car
    // keeps ~95 %); the ragdoll's bones, physical from now on, are knocked aside in the next steps.
    if (!striker->isKinematic() && striker->mass() > 0.0f)
    {
        striker->setVelocity(collision.otherVelocity * (striker->mass() / (striker->mass() + ownMass)));
        striker->setAngularVelocity(collision.otherAngularVelocity);
    }
}

// The bones went physical inside the car's bonnet: left at rest they would start in its body and ride
// on it. Thrown ahead of the car and up, the body falls in front of it and the car runs into it again
// or past it, as a body struck at speed does.
void AICharacterControl::throwAhead(const bt::Vec3& strikerVelocity)
{
    throwBones(strikerVelocity * THROW_AHEAD + bt::Vec3(0.0f, THROW_UP, 0.0f));
}

void AICharacterControl::throwBones(const bt::Vec3& velocity)
{
    bt::SceneObject* root = playerRoot.get();
    if (!root)
    {
        return;
    }
    for (bt::RigidBody* bone : root->getComponentsInChildren<bt::RigidBody>())
    {
        if (!bone->isKinematic())
        {
            bone->setVelocity(velocity);
        }
    }
}

void AICharacterControl::OnHit(const bt::HitRecord& hit)
{
    if (pendingDestroy())
    {
        return;
    }
    // Knocked away from the gun (or back from the struck surface when the shooter is unknown).
    const bt::SceneObject* shooter = hit.attacker.get();
    bt::Vec3 away = shooter ? hit.position - shooter->transform().position() : -hit.normal;
    away.y = 0.0f;
    OnDead();
    throwBones(bt::math::normalized(away) * SHOT_PUSH);
}

void AICharacterControl::OnDead()
{
    if (pendingDestroy())
    {
        return;
    }
    bt::destroy(*this);
    if (bt::RigidBody* body = getComponent<bt::RigidBody>())
    {
        body->setKinematic(true);
    }
    if (bt::Collider* collider = getComponent<bt::Collider>())
    {
        collider->setTrigger(true);
    }
    if (bt::WalkAnimation* animation = walkAnimation())
    {
        animation->setEnabled(false);
    }
    if (bt::NavAgent* a = _agent.get())
    {
        bt::destroy(*a);
    }
    if (bt::WalkingCharacter* walker = _character.get())
    {
        walker->setEnabled(false);
    }
    DisableRagdoll(true);
    bt::AudioSource* voice = getComponent<bt::AudioSource>();
    if (!voice)
    {
        voice = &object().addComponent<bt::AudioSource>();
    }
    if (!deathSoundClips.empty())
    {
        const int r = bt::Random::range(0, static_cast<int>(deathSoundClips.size()));
        voice->setClip(deathSoundClips[static_cast<size_t>(r)]);
        voice->play();
    }
    bt::destroy(object(), REMOVE_DELAY);
}
} // namespace game
