// Everything the game hands the engine's program at start: the start hooks and the set-up of every
// world. The game's entry point passes it to the app, and so do tests that run the whole game.
#pragma once

#include "engine/app/App.h"

namespace game
{
bt::AppSetup appSetup();
}
