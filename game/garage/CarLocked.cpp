/*
 * Registers the component and describes four fields to the engine, limiting the price to
 * 0–999999999, the index to 0–63 and the name to 40.
 */
#include "game/garage/CarLocked.h"

namespace game
{
BT_REGISTER_COMPONENT(CarLocked)

void CarLocked::describe(bt::TypeBuilder<CarLocked>& t)
{
    t.field("carLocked", &CarLocked::carLocked)
        .onePerObject()
        .field("carPrice", &CarLocked::carPrice, bt::Range{0, 999999999})
        .field("carIndex", &CarLocked::carIndex, bt::Range{0, 63})
        .field("carName", &CarLocked::carName, bt::Range{0, 40});
}
} // namespace game
