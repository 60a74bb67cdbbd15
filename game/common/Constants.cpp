/*
 * Builds each car's own saved-setting key from a shared prefix.
 */
#include "game/common/Constants.h"

namespace game
{
std::string Constants::openCarKey(int carIndex) { return OPEN_CAR_PREF + std::to_string(carIndex); }
} // namespace game
