/*
 * Binds the character's tuning values to the field names used for them in records. Each describe()
 * pairs a string with a member, so renaming a member alone leaves the field name unchanged.
 * CombatCharacter exposes the three records as its own fields `move`, `cover` and `aim`.
 */
#include "kits/shooter/CharacterSettings.h"

namespace bt
{
void CharacterMoveSettings::describe(RecordBuilder<CharacterMoveSettings>& b)
{
    b.field("walkSpeed", &CharacterMoveSettings::walkSpeed)
        .field("runSpeed", &CharacterMoveSettings::runSpeed)
        .field("crouchSpeed", &CharacterMoveSettings::crouchSpeed)
        .field("coverSpeed", &CharacterMoveSettings::coverSpeed)
        .field("turnSpeed", &CharacterMoveSettings::turnSpeed)
        .field("standingHeight", &CharacterMoveSettings::standingHeight)
        .field("crouchHeight", &CharacterMoveSettings::crouchHeight)
        .field("radius", &CharacterMoveSettings::radius)
        .field("heightChangeSpeed", &CharacterMoveSettings::heightChangeSpeed)
        .field("groundProbe", &CharacterMoveSettings::groundProbe)
        .field("jumpHeight", &CharacterMoveSettings::jumpHeight)
        .field("vaultTime", &CharacterMoveSettings::vaultTime);
}

void CharacterCoverSettings::describe(RecordBuilder<CharacterCoverSettings>& b)
{
    // The character compares tallThreshold strictly: at 1.5, a cover exactly 1.5 high still counts
    // as low.
    b.field("tallThreshold", &CharacterCoverSettings::tallThreshold)
        .field("cornerAimTriggerDistance", &CharacterCoverSettings::cornerAimTriggerDistance)
        .field("lowSideRadius", &CharacterCoverSettings::lowSideRadius)
        .field("enterDistance", &CharacterCoverSettings::enterDistance)
        .field("wallGap", &CharacterCoverSettings::wallGap)
        .field("adjacentDistance", &CharacterCoverSettings::adjacentDistance)
        .field("peekDistance", &CharacterCoverSettings::peekDistance);
}

void CharacterAimSettings::describe(RecordBuilder<CharacterAimSettings>& b)
{
    // raiseTime and preciseTime add up: with 0.12 and 0.35, precise aim needs 0.47 seconds of
    // unbroken raising, zoomed and not moving. Recoil runs from 0 to 1, so a recovery of 2.5
    // clears full recoil in 0.4 seconds, and half recoil tilts the muzzle 3 of the 6 degrees.
    b.field("raiseTime", &CharacterAimSettings::raiseTime)
        .field("preciseTime", &CharacterAimSettings::preciseTime)
        .field("recoilRecovery", &CharacterAimSettings::recoilRecovery)
        .field("maxRecoilAngle", &CharacterAimSettings::maxRecoilAngle)
        .field("gunTurnSpeed", &CharacterAimSettings::gunTurnSpeed)
        .field("weaponChangeTime", &CharacterAimSettings::weaponChangeTime);
}
} // namespace bt
