#include "game/GameSetup.h"

#include "engine/core/World.h"
#include "game/common/GameOptions.h"
#include "game/data/CarListCheck.h"
#include "kits/ads/AdStandIn.h"
#include "kits/input/InputKit.h"

namespace game
{
bt::AppSetup appSetup()
{
    bt::AppSetup setup;
    // The player's volumes and window size hold before the window opens.
    setup.startHooks.push_back(&GameOptions::atProgramStart);
    // Every world reads the kit's axes and buttons from its first frame, and can show an advert.
    setup.worldSetups.push_back([](bt::World& world) { bt::InputKit::install(world); });
    setup.worldSetups.push_back(&bt::ads::AdStandIn::install);
    // The content check reads the game's car list too.
    setup.contentChecks.push_back(&checkCarList);
    return setup;
}
} // namespace game
