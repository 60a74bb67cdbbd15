// On each car model of the garage: whether it must be bought before it can be driven, its price, and
// the name the garage shows over it.
#pragma once

#include "engine/core/Core.h"

#include <string>

namespace game
{
class CarLocked : public bt::Component
{
    BT_COMPONENT(CarLocked, bt::Component)
public:
    bool carLocked = false; // cleared at run time once the car is found bought, or is bought
    int carPrice = 0;
    int carIndex = 0; // the garage goes by the car's position in its list, not by this
    std::string carName;

    static void describe(bt::TypeBuilder<CarLocked>& t);
};
} // namespace game
