// Put on a menu panel, a dialog or anything else that covers the game: while it is shown, game
// input through InputKit is off, so a press meant for the menu does not also fire or drive.
#pragma once

#include "engine/core/Core.h"

namespace bt
{
class InputBlocker : public Component
{
    BT_COMPONENT(InputBlocker, Component)
public:
    void onEnable() override;
    void onDisable() override;
};
} // namespace bt
