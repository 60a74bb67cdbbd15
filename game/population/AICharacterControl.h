// The pedestrian walker: whenever the pedestrian has (almost) stopped it picks a random point of
// the navigation mesh and walks there; its navigation agent plans and steers, its walking character
// turns and animates the body. Struck by a car or the player faster than 3 units per second it dies:
// a ragdoll, a death cry, and the whole pedestrian is removed ten seconds later.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"
#include "engine/navigation/NavAgent.h"
#include "kits/walking/WalkingCharacter.h"

#include <limits>
#include <vector>

namespace bt
{
struct Collision;
}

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

    void onCreate() override;
    void onUpdate() override;
    void onCollisionEnter(const bt::Collision& collision) override;

private:
    void computeBounds();
    void throwAhead(const bt::Vec3& strikerVelocity);

    bt::Ref<bt::NavAgent> _agent;
    bt::Ref<bt::WalkingCharacter> _character;
};
} // namespace game
