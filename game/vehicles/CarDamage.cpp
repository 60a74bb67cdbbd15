#include "game/vehicles/CarDamage.h"

namespace game
{
BT_REGISTER_COMPONENT(CarDamage)

void CarDamage::describe(bt::TypeBuilder<CarDamage>& t) { t.field("health", &CarDamage::health); }
} // namespace game
