// The pedestrian walker: whenever the pedestrian has (almost) stopped it picks a random point of
// the navigation mesh and walks there; its navigation agent plans and steers, its walking character
// turns and animates the body. Struck by a car or the player faster than 3 units per second, or shot,
// it dies: a ragdoll, a death cry, and the whole pedestrian is removed ten seconds later. Near
// gunfire or a blast it runs away along the mesh for a few seconds, then wanders again.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"
#include "engine/navigation/NavAgent.h"
#include "kits/shooter/HitRecord.h"
#include "kits/walking/WalkingCharacter.h"

#include <limits>
#include <vector>

namespace bt
{
struct Collision;
class WalkAnimation;
} // namespace bt

namespace game
{
class AICharacterControl : public bt::Component
{
    BT_COMPONENT(AICharacterControl, bt::Component)
public:
    static constexpr float DEADLY_SPEED = 3.0f;  // a hit must be faster than this
    static constexpr float REMOVE_DELAY = 10.0f; // seconds a dead pedestrian lies
    static constexpr float THROW_AHEAD = 1.1f;   // a struck body flies on a little faster than the car
    static constexpr float THROW_UP = 2.0f;      // m/s upward, so it clears the bonnet
    static constexpr float STOPPED_SPEED = 0.1f; // slower than this it picks a new destination
    // Running from danger: a run's speed and how long it lasts after the last scare, how far ahead
    // each escape point is drawn and how near the mesh it must lie, and how often a new scare may
    // send it another way (a burst of fire is one scare, not eight a second).
    static constexpr float RUN_SPEED = 4.0f;
    static constexpr float RUN_ACCELERATION = 8.0f;
    static constexpr float RUN_TIME = 5.0f;
    static constexpr float RUN_AHEAD = 25.0f;
    static constexpr float RUN_SNAP = 6.0f;
    static constexpr float REPLAN_INTERVAL = 1.0f;
    static constexpr float RUN_STRIDE = 2.0f; // the legs move this much faster than at a walk
    static constexpr float SHOT_PUSH = 2.5f;  // m/s a shot gives the falling body, away from the gun

    bt::ObjectRef playerRoot; // root of the ragdoll bones
    std::vector<bt::Asset<bt::AudioClip>> deathSoundClips;
    bt::Vec3 minBoundsPoint{0.0f};
    bt::Vec3 maxBoundsPoint{0.0f};
    float boundsSize = -std::numeric_limits<float>::infinity(); // negative: not computed yet

    static void describe(bt::TypeBuilder<AICharacterControl>& t);

    bt::NavAgent* agent() const { return _agent.get(); }
    bt::WalkingCharacter* character() const { return _character.get(); }

    virtual void MuckAbout();
    // A random point of the walkable mesh; the pedestrian's own position when the search finds none.
    bt::Vec3 GetRandomTargetPoint();
    void DisableRagdoll(bool active);
    void OnDead();
    // A bullet struck it: it dies as when struck by a car, thrown a little away from the gun.
    void OnHit(const bt::HitRecord& hit);
    // Runs away from the danger for RUN_TIME seconds (again from now when already running), then
    // wanders again.
    void RunFrom(const bt::Vec3& danger);
    bool isRunning() const { return _runLeft > 0.0f; }

    void onCreate() override;
    void onUpdate() override;
    void onCollisionEnter(const bt::Collision& collision) override;
    void onDisable() override;

private:
    void computeBounds();
    void throwAhead(const bt::Vec3& strikerVelocity);
    void throwBones(const bt::Vec3& velocity);
    // AICharacterControlRun.cpp: the run from danger.
    void startRun();
    void keepRunning(bt::NavAgent& agent, float dt);
    void stopRun();
    // Sends the agent to a walkable point farther from the danger; false when none is found.
    bool planEscape(bt::NavAgent& agent);
    bt::WalkAnimation* walkAnimation() const;

    bt::Ref<bt::NavAgent> _agent;
    bt::Ref<bt::WalkingCharacter> _character;
    bt::Vec3 _danger{0.0f};
    float _runLeft = 0.0f;   // seconds of running left, 0 while it walks
    float _sincePlan = 0.0f; // seconds since the last escape point was chosen
    float _walkSpeed = 0.0f; // the agent's own pace, kept while it runs
    float _walkAcceleration = 0.0f;
    float _walkStrideRate = 0.0f;
};
} // namespace game
