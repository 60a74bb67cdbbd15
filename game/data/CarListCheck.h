// The content check's reading of content/cars.json, the game's one car list: the tools write
// the garage, the car templates and the city from it, so a broken entry is refused here.
#pragma once

#include <string>
#include <vector>

namespace bt
{
class World;
}

namespace game
{
// Adds a problem for every fault of content/cars.json, each naming the entry and field; nothing
// when the content has no car list. The game's part of the content check (see AppSetup).
void checkCarList(bt::World& scratch, std::vector<std::string>& errors);
} // namespace game
