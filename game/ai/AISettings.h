// The settings records a level designer tunes per soldier. Plain values, embedded in AIController,
// each with the class-wide default its constructor copies in.
#pragma once

#include "engine/core/Reflect.h"

#include <cstdint>

namespace game
{
// A value that ramps from Min to Max as a distance goes from MinDistance to MaxDistance.
struct DistanceRange
{
    float Min = 0.0f;
    float Max = 0.0f;
    float MinDistance = 0.0f;
    float MaxDistance = 0.0f;

    float Get(float distance) const;
    static void describe(bt::RecordBuilder<DistanceRange>& b);
};

// Which tactics the soldier uses.
struct AIBehaviourSettings
{
    bool IsApproachingUsingCovers = true;
    bool IsFightingUsingCovers = true;
    bool IsRetreatingUsingCovers = true;
    bool CanFire = true;
    bool OnlyFireWhenSeen = false; // only while the soldier, or 2 m above it, is on screen

    static AIBehaviourSettings Default() { return {}; }
    static void describe(bt::RecordBuilder<AIBehaviourSettings>& b);
};

struct AIFightingSettings
{
    float MinHealth = 40.0f;                             // at or below this the soldier is retreating
    float ReloadFraction = 0.3f;                         // the gun is ready while the clip holds at least this fraction
    float ReactionTime = 0.3f;                           // delay after noticing by sight; interval of aim-point samples
    int32_t WeaponToUse = 2;                             // 0 or less: unarmed; beyond the weapons carried: the last one
    DistanceRange TargetRadius{0.0f, 1.0f, 3.0f, 20.0f}; // scatter of the fire point by distance

    static AIFightingSettings Default() { return {}; }
    static void describe(bt::RecordBuilder<AIFightingSettings>& b);
};

struct AICharacterDistanceSettings
{
    float MinRetreat = 40.0f;     // distance from the enemy of the first open-retreat point
    float MinPassing = 6.0f;      // a path to a new cover may not pass nearer to the enemy
    float MinFriend = 4.0f;       // destinations nearer than this to a friend's are too close
    float MaxWalkingFight = 6.0f; // approaching in the open, walk until about this far
    float MaxApproach = 12.0f;    // without fighting from covers: within this, approach in the open
    float MinEnemy = 3.0f;        // no destination nearer to the enemy; radius of the flanking circle

    static AICharacterDistanceSettings Default() { return {}; }
    static void describe(bt::RecordBuilder<AICharacterDistanceSettings>& b);
};

struct AICoverSettings
{
    float MinCoverToEnemyDistance = 6.0f;
    float MaxDistance = 50.0f;       // radius of the search; farthest cover taken when not in cover
    float MaxSwitchDistance = 30.0f; // farthest new cover taken when in cover
    float MinSwitchDistance = 4.0f;  // nearest new cover taken when in cover
    float MaxLowAngle = 60.0f;       // degrees between a cover's forward and the enemy
    float MaxTallAngle = 40.0f;
    float SearchRetryTime = 1.0f; // after a search that found nothing, seconds until the next one

    static AICoverSettings Default() { return {}; }
    static void describe(bt::RecordBuilder<AICoverSettings>& b);
};

struct AIViewSettings
{
    float FieldOfView = 160.0f; // full cone, degrees
    float SightDistance = 20.0f;
    float NoticeDistance = 6.0f;         // a standing enemy nearer is noticed without sight
    float CommunicationDistance = 12.0f; // friends nearer share awareness

    static AIViewSettings Default() { return {}; }
    static void describe(bt::RecordBuilder<AIViewSettings>& b);
};

// The fire and pause cycle outside the cover peeks.
struct AIBurstSettings
{
    float Wait = 0.25f;
    float Duration = 1.0f;

    static AIBurstSettings Default() { return {}; }
    static void describe(bt::RecordBuilder<AIBurstSettings>& b);
};

// Peek timing from a cover.
struct AICoverBurstSettings
{
    int32_t Count = 4;          // peeks from one cover before looking for another
    float Wait = 1.2f;          // hidden between peeks
    float Duration = 0.9f;      // trigger held during a peek
    float IntroDuration = 0.5f; // from the start of a peek to the first shot
    float OutroDuration = 0.5f; // after the last shot until the peek ends

    float TotalPeekDuration() const { return Duration + IntroDuration + OutroDuration; }

    static AICoverBurstSettings DefaultApproach() { return {2, 1.2f, 0.9f, 0.35f, 0.35f}; }
    static AICoverBurstSettings DefaultCovered() { return {4, 1.2f, 0.9f, 0.5f, 0.5f}; }
    static void describe(bt::RecordBuilder<AICoverBurstSettings>& b);
};
} // namespace game
