/*
 * Finds the character for a controller that names none, and requests a weapon change only when
 * needed.
 */
#include "kits/shooter/detail/CharacterControls.h"

#include "kits/shooter/CombatCharacter.h"

#include <algorithm>

namespace bt::detail
{
void findCharacter(const Component& controller, Ref<CombatCharacter>& character)
{
    if (!character)
    {
        character = Ref<CombatCharacter>(controller.getComponentInChildren<CombatCharacter>(true));
    }
}

void keepSlotDrawn(CombatCharacter& character, int slot)
{
    // With two weapons, slot 3 is ignored; a negative slot passes and becomes 0.
    if (slot != character.currentWeapon() && slot <= character.weaponCount())
    {
        character.inputWeapon(std::max(slot, 0));
    }
}
} // namespace bt::detail
