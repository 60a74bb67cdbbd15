/*
 * Collects damage from bullets and car crashes in damageLevel, with both sources going through
 * Hit. This count is separate from the health in CarDamage, so a car can explode from either one.
 */
#include "game/vehicles/DestructibleObject_OG.h"

#include "engine/physics/Physics.h"
#include "game/vehicles/CarDamage.h"

#include <algorithm>

namespace game
{
BT_REGISTER_COMPONENT(DestructibleObject_OG)

void DestructibleObject_OG::describe(bt::TypeBuilder<DestructibleObject_OG>& t)
{
    t.field("damageLevel", &DestructibleObject_OG::damageLevel)
        .field("minimunDamageIncrementToBeConsidered", &DestructibleObject_OG::minimunDamageIncrementToBeConsidered)
        .field("destroyed", &DestructibleObject_OG::destroyed)
        .method(bt::ON_HIT_MESSAGE, &DestructibleObject_OG::OnHit);
}

void DestructibleObject_OG::Hit(float multiplier, float hitPower, const std::string& /*zone*/)
{
    const float inc = multiplier * hitPower;
    // A hit below the minimum is dropped, not saved up: at the default of 10, any number of
    // 9-point bullets does nothing.
    if (inc < minimunDamageIncrementToBeConsidered)
    {
        return;
    }
    damageLevel += inc;
    if (damageLevel >= FULL_DAMAGE)
    {
        // Two hits of 60 add up to 120 and are cut back to 100.
        damageLevel = FULL_DAMAGE;
        destroyed = true;
        if (CarDamage* car = getComponent<CarDamage>())
        {
            car->ExpodeCar();
        }
    }
}

void DestructibleObject_OG::OnHit(const bt::HitRecord& hit) { Hit(BULLET_MULTIPLIER, hit.damage, "bullet"); }

// A car taken again from the spawner's pool must not blow up at its first scratch.
void DestructibleObject_OG::onEnable()
{
    damageLevel = 0.0f;
    destroyed = false;
}

void DestructibleObject_OG::onCollisionEnter(const bt::Collision& collision)
{
    const bt::Collider* other = collision.collider.get();
    if (!other || !other->compareTag("VehicleCollider"))
    {
        return;
    }
    const float speed = bt::math::length(collision.relativeVelocity);
    if (speed > CRASH_SPEED)
    {
        // The whole speed counts once the threshold is passed: 5 m/s adds nothing, 6 m/s adds 60,
        // and 10 m/s destroys an intact object at once.
        Hit(1.0f, speed * CRASH_POWER_PER_SPEED, "crash");
    }
}
} // namespace game
