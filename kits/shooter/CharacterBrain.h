// The base kind of a character's computer brain. The kit's registry keeps a weak handle of this
// kind in every record, so it can tell soldiers from the player without knowing the game's AI.
// It cannot be placed on an object by itself: only a game's brain derived from it fills the slot.
#pragma once

#include "engine/core/Component.h"

namespace bt
{
class CharacterBrain : public Component
{
    BT_COMPONENT(CharacterBrain, Component)
public:
    // The brain knows of its enemy and fights (health bars show only for aware soldiers).
    virtual bool isAware() const = 0;
};
} // namespace bt
