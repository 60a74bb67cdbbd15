// The game's screen scale rule is the engine's (engine/ui/ScreenScale.h).
#pragma once

#include "engine/ui/ScreenScale.h"

namespace game
{
using UiScale = bt::ScreenScale;
} // namespace game
