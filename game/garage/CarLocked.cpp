#include "game/garage/CarLocked.h"

namespace game
{
BT_REGISTER_COMPONENT(CarLocked)

void CarLocked::describe(bt::TypeBuilder<CarLocked>& t)
{
    t.field("carLocked", &CarLocked::carLocked)
        .field("carPrice", &CarLocked::carPrice)
        .field("carIndex", &CarLocked::carIndex)
        .field("carName", &CarLocked::carName);
}
} // namespace game
