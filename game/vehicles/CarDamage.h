// The hit points of a car, mirrored here by the CharacterHealth on the car body's collider. The
// wreck swap and the explosion build on this record.
#pragma once

#include "engine/core/Core.h"

namespace game
{
class CarDamage : public bt::Component
{
    BT_COMPONENT(CarDamage, bt::Component)
public:
    float health = 0.0f; // 0 until the car's health component exists, then mirrored from it

    static void describe(bt::TypeBuilder<CarDamage>& t);
};
} // namespace game
