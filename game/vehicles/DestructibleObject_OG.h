// Adds up the damage an object takes. Hits smaller than a minimum are ignored; at 100 the object is
// destroyed, and a car carrying it explodes through its CarDamage. Bullets ("OnHit", one point of
// damage per point of the gun's damage) and hard car crashes (ten points per m/s of impact speed
// above 5 m/s) call Hit. Enabling the object again (a reused car) starts it intact.
#pragma once

#include "engine/core/Core.h"
#include "kits/shooter/HitRecord.h"

#include <string>

namespace bt
{
struct Collision;
}

namespace game
{
class DestructibleObject_OG : public bt::Component
{
    BT_COMPONENT(DestructibleObject_OG, bt::Component)
public:
    static constexpr float FULL_DAMAGE = 100.0f;
    static constexpr float BULLET_MULTIPLIER = 1.0f;
    static constexpr float CRASH_SPEED = 5.0f;            // m/s; slower bumps do not count
    static constexpr float CRASH_POWER_PER_SPEED = 10.0f; // hit power per m/s of impact speed

    float damageLevel = 0.0f;
    float minimunDamageIncrementToBeConsidered = 10.0f;
    bool destroyed = false;

    static void describe(bt::TypeBuilder<DestructibleObject_OG>& t);

    // Records a hit of multiplier × hitPower; `zone` is not used.
    void Hit(float multiplier, float hitPower, const std::string& zone);
    float GetDamageLevel() const { return damageLevel; }
    void OnHit(const bt::HitRecord& hit);

    void onEnable() override;
    void onCollisionEnter(const bt::Collision& collision) override;
};
} // namespace game
