// What the player's two controllers of a combat character (on foot, by touch) share.
#pragma once

#include "engine/core/Component.h"

namespace bt
{
class CombatCharacter;

namespace detail
{
// The character a controller drives: the one it names, else the first on its object or below it.
void findCharacter(const Component& controller, Ref<CombatCharacter>& character);
// Keeps the controller's chosen weapon slot drawn (0: unarmed), when the character carries that many.
void keepSlotDrawn(CombatCharacter& character, int slot);
} // namespace detail
} // namespace bt
