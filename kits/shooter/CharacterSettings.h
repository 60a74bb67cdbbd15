// Designer settings of a combat character, as value records with their defaults.
#pragma once

#include "engine/core/Reflect.h"

namespace bt
{
struct CharacterMoveSettings
{
    float walkSpeed = 3.5f; // metres per second at full input
    float runSpeed = 6.0f;  // sprinting
    float crouchSpeed = 2.0f;
    float coverSpeed = 2.0f;  // sliding along a cover
    float turnSpeed = 540.0f; // degrees per second
    float standingHeight = 2.0f;
    float crouchHeight = 1.0f; // low enough to hide, head and all, behind a waist-high wall
    float radius = 0.35f;
    float heightChangeSpeed = 6.0f; // metres per second between crouching and standing
    float groundProbe = 0.25f;      // how far below the feet ground still counts
    float jumpHeight = 1.0f;        // metres the feet rise in a jump
    float vaultTime = 0.6f;         // seconds to vault over a low cover

    static CharacterMoveSettings defaults() { return {}; }
    static void describe(RecordBuilder<CharacterMoveSettings>& b);
};

struct CharacterCoverSettings
{
    float tallThreshold = 1.5f;            // covers higher than this are tall
    float cornerAimTriggerDistance = 0.6f; // within this of a free corner the character may peek
    float lowSideRadius = 0.4f;            // how far inside a low cover's ends a soldier settles
    float enterDistance = 0.45f;           // gap between body and face at which cover is taken
    float wallGap = 0.05f;                 // gap kept between body and face while in cover
    float adjacentDistance = 1.0f;         // covers whose ends are this close join up
    float peekDistance = 0.8f;             // how far past a corner the character steps to aim

    static CharacterCoverSettings defaults() { return {}; }
    static void describe(RecordBuilder<CharacterCoverSettings>& b);
};

struct CharacterAimSettings
{
    float raiseTime = 0.12f;       // from wanting to aim to the gun being up
    float preciseTime = 0.35f;     // zoomed and steady this long aims precisely
    float recoilRecovery = 2.5f;   // recoil intensity lost per second
    float maxRecoilAngle = 6.0f;   // degrees the muzzle climbs at full recoil
    float gunTurnSpeed = 720.0f;   // degrees per second the gun swings toward its target
    float weaponChangeTime = 0.5f; // seconds to put one weapon away and draw another

    static CharacterAimSettings defaults() { return {}; }
    static void describe(RecordBuilder<CharacterAimSettings>& b);
};
} // namespace bt
