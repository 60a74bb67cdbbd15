/*
 * Drains hit points when bullets or crashes land, refills them every late update, and decides who
 * hears about zero: a plain character's object gets the death message, while a car only has the
 * value copied to its CarDamage, which acts on it.
 */
#include "engine/core/Profiler.h"
#include "game/vehicles/CharacterHealth.h"

#include <algorithm>

namespace game
{
BT_REGISTER_COMPONENT(CharacterHealth)

void CharacterHealth::describe(bt::TypeBuilder<CharacterHealth>& t)
{
    t.field("Health", &CharacterHealth::Health, bt::Range{1, 1000000})
        .onePerObject()
        .field("MaxHealth", &CharacterHealth::MaxHealth, bt::Range{1, 1000000})
        .field("Regeneration", &CharacterHealth::Regeneration, bt::Range{0, 1000000})
        .field("carDamage", &CharacterHealth::carDamage)
        .method(bt::ON_HIT_MESSAGE, &CharacterHealth::OnHit)
        .method("Deal", &CharacterHealth::Deal);
}

void CharacterHealth::OnHit(const bt::HitRecord& hit) { Deal(hit.damage); }

void CharacterHealth::Deal(float amount)
{
    if (Health <= 0.0f)
    {
        return;
    }
    Health -= amount;
    if (CarDamage* car = carDamage.get())
    {
        // May be negative: 30 left minus 50 gives -20, which CarDamage::onUpdate sets to 0.
        car->health = Health;
        return;
    }
    if (Health <= 0.0f)
    {
        bt::sendMessage(object(), bt::ON_DEAD_MESSAGE, {}, bt::Receiver::Optional);
    }
}

void CharacterHealth::onEnable()
{
    // A car taken back from the pool comes back fully repaired.
    if (CarDamage* car = carDamage.get())
    {
        Health = MaxHealth = CAR_HEALTH;
        car->health = CAR_HEALTH;
    }
}

void CharacterHealth::onLateUpdate()
{
    BT_PROFILE_SCOPE("character health");
    // std::clamp needs its upper bound no lower than its lower one, so a negative MaxHealth counts
    // as 0.
    Health = std::clamp(Health + Regeneration * bt::Time::deltaTime(), 0.0f, std::max(MaxHealth, 0.0f));
}
} // namespace game
