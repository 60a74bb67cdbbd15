// Hit points of a shooter character or of a car. Bullets deliver "OnHit"; a character that runs out
// is told "OnDead". On a car body's collider it mirrors every change into the car's CarDamage and
// never announces a death: the car's damage decides what happens at zero.
#pragma once

#include "engine/core/Core.h"
#include "game/vehicles/CarDamage.h"
#include "kits/shooter/HitRecord.h"

namespace game
{
class CharacterHealth : public bt::Component
{
    BT_COMPONENT(CharacterHealth, bt::Component)
public:
    static constexpr float CAR_HEALTH = 1000.0f;

    float Health = 100.0f;    // may drop below 0 by one hit; raised back to 0 at the end of the frame
    float MaxHealth = 100.0f;
    float Regeneration = 0.0f; // hit points regained per second
    bt::Ref<CarDamage> carDamage; // set only on a car's collider object

    static void describe(bt::TypeBuilder<CharacterHealth>& t);

    void OnHit(const bt::HitRecord& hit);
    // Takes hit points off; ignored while Health is already at or below 0.
    void Deal(float amount);
    bool isCar() const { return static_cast<bool>(carDamage); }

    void onEnable() override;
    void onLateUpdate() override;
};
} // namespace game
