/*
 * Turns a distance into a value on a clamped linear ramp, and registers the fields of the AI
 * settings records for reflection. Each describe() pairs a field's name with its member and, for
 * many of the numbers, a bt::Range. The ranges stand alone: none ties one field to another, so a
 * minimum can lie above its maximum with both in range.
 */
#include "game/ai/AISettings.h"

#include <algorithm>

namespace game
{
float DistanceRange::Get(float distance) const
{
    if (MaxDistance == MinDistance)
    {
        // A ramp of no length is a step; at its distance the value has not risen yet (the
        // division below would give 0 / 0 there).
        return distance <= MinDistance ? Min : Max;
    }
    // Clamping holds the end values outside the ramp. With TargetRadius's defaults (0 to 1 over 3
    // to 20), distance 11.5 gives 8.5 / 17 = 0.5, and 30 gives 1. A MinDistance above MaxDistance
    // also works: the value is Max up to MaxDistance, then moves to Min at MinDistance.
    const float t = std::clamp((distance - MinDistance) / (MaxDistance - MinDistance), 0.0f, 1.0f);
    return Min + (Max - Min) * t;
}

void DistanceRange::describe(bt::RecordBuilder<DistanceRange>& b)
{
    b.field("Min", &DistanceRange::Min)
        .field("Max", &DistanceRange::Max)
        .field("MinDistance", &DistanceRange::MinDistance, bt::Range{0, 10000})
        .field("MaxDistance", &DistanceRange::MaxDistance, bt::Range{0, 10000});
}

void AIBehaviourSettings::describe(bt::RecordBuilder<AIBehaviourSettings>& b)
{
    b.field("IsApproachingUsingCovers", &AIBehaviourSettings::IsApproachingUsingCovers)
        .field("IsFightingUsingCovers", &AIBehaviourSettings::IsFightingUsingCovers)
        .field("IsRetreatingUsingCovers", &AIBehaviourSettings::IsRetreatingUsingCovers)
        .field("CanFire", &AIBehaviourSettings::CanFire)
        .field("OnlyFireWhenSeen", &AIBehaviourSettings::OnlyFireWhenSeen);
}

void AIFightingSettings::describe(bt::RecordBuilder<AIFightingSettings>& b)
{
    // WeaponToUse has no range: 0 or less and numbers past the last weapon both have a meaning.
    // TargetRadius is a record itself, with its own fields and ranges in
    // DistanceRange::describe().
    b.field("MinHealth", &AIFightingSettings::MinHealth, bt::Range{0, 1000000})
        .field("ReloadFraction", &AIFightingSettings::ReloadFraction, bt::Range{0, 1})
        .field("ReactionTime", &AIFightingSettings::ReactionTime, bt::Range{0, 60})
        .field("WeaponToUse", &AIFightingSettings::WeaponToUse)
        .field("TargetRadius", &AIFightingSettings::TargetRadius);
}

void AICharacterDistanceSettings::describe(bt::RecordBuilder<AICharacterDistanceSettings>& b)
{
    // calcState() compares squared distances, which lose the sign: a MaxApproach of -12 would act
    // there like 12.
    b.field("MinRetreat", &AICharacterDistanceSettings::MinRetreat, bt::Range{0, 10000})
        .field("MinPassing", &AICharacterDistanceSettings::MinPassing, bt::Range{0, 10000})
        .field("MinFriend", &AICharacterDistanceSettings::MinFriend, bt::Range{0, 10000})
        .field("MaxWalkingFight", &AICharacterDistanceSettings::MaxWalkingFight, bt::Range{0, 10000})
        .field("MaxApproach", &AICharacterDistanceSettings::MaxApproach, bt::Range{0, 10000})
        .field("MinEnemy", &AICharacterDistanceSettings::MinEnemy, bt::Range{0, 10000});
}

void AICoverSettings::describe(bt::RecordBuilder<AICoverSettings>& b)
{
    // The angles stop at 180, the widest two directions can be apart. With MinSwitchDistance above
    // MaxSwitchDistance, no distance meets both limits.
    b.field("MinCoverToEnemyDistance", &AICoverSettings::MinCoverToEnemyDistance, bt::Range{0, 10000})
        .field("MaxDistance", &AICoverSettings::MaxDistance, bt::Range{0, 10000})
        .field("MaxSwitchDistance", &AICoverSettings::MaxSwitchDistance, bt::Range{0, 10000})
        .field("MinSwitchDistance", &AICoverSettings::MinSwitchDistance, bt::Range{0, 10000})
        .field("MaxLowAngle", &AICoverSettings::MaxLowAngle, bt::Range{0, 180})
        .field("MaxTallAngle", &AICoverSettings::MaxTallAngle, bt::Range{0, 180})
        .field("SearchRetryTime", &AICoverSettings::SearchRetryTime, bt::Range{0, 3600});
}

void AIViewSettings::describe(bt::RecordBuilder<AIViewSettings>& b)
{
    b.field("FieldOfView", &AIViewSettings::FieldOfView, bt::Range{0, 360})
        .field("SightDistance", &AIViewSettings::SightDistance, bt::Range{0, 10000})
        .field("NoticeDistance", &AIViewSettings::NoticeDistance, bt::Range{0, 10000})
        .field("CommunicationDistance", &AIViewSettings::CommunicationDistance, bt::Range{0, 10000});
}

void AIBurstSettings::describe(bt::RecordBuilder<AIBurstSettings>& b)
{
    b.field("Wait", &AIBurstSettings::Wait, bt::Range{0, 3600})
        .field("Duration", &AIBurstSettings::Duration, bt::Range{0, 3600});
}

void AICoverBurstSettings::describe(bt::RecordBuilder<AICoverBurstSettings>& b)
{
    // calcState() checks the peeks already made against Count before a new one, so a Count of 0
    // sends the soldier from hiding to takeCover without a peek.
    b.field("Count", &AICoverBurstSettings::Count, bt::Range{0, 1000})
        .field("Wait", &AICoverBurstSettings::Wait, bt::Range{0, 3600})
        .field("Duration", &AICoverBurstSettings::Duration, bt::Range{0, 3600})
        .field("IntroDuration", &AICoverBurstSettings::IntroDuration, bt::Range{0, 60})
        .field("OutroDuration", &AICoverBurstSettings::OutroDuration, bt::Range{0, 60});
}
} // namespace game
