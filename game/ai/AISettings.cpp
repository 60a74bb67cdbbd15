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
    const float t = std::clamp((distance - MinDistance) / (MaxDistance - MinDistance), 0.0f, 1.0f);
    return Min + (Max - Min) * t;
}

void DistanceRange::describe(bt::RecordBuilder<DistanceRange>& b)
{
    b.field("Min", &DistanceRange::Min)
        .field("Max", &DistanceRange::Max)
        .field("MinDistance", &DistanceRange::MinDistance)
        .field("MaxDistance", &DistanceRange::MaxDistance);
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
    b.field("MinHealth", &AIFightingSettings::MinHealth)
        .field("ReloadFraction", &AIFightingSettings::ReloadFraction)
        .field("ReactionTime", &AIFightingSettings::ReactionTime)
        .field("WeaponToUse", &AIFightingSettings::WeaponToUse)
        .field("TargetRadius", &AIFightingSettings::TargetRadius);
}

void AICharacterDistanceSettings::describe(bt::RecordBuilder<AICharacterDistanceSettings>& b)
{
    b.field("MinRetreat", &AICharacterDistanceSettings::MinRetreat)
        .field("MinPassing", &AICharacterDistanceSettings::MinPassing)
        .field("MinFriend", &AICharacterDistanceSettings::MinFriend)
        .field("MaxWalkingFight", &AICharacterDistanceSettings::MaxWalkingFight)
        .field("MaxApproach", &AICharacterDistanceSettings::MaxApproach)
        .field("MinEnemy", &AICharacterDistanceSettings::MinEnemy);
}

void AICoverSettings::describe(bt::RecordBuilder<AICoverSettings>& b)
{
    b.field("MinCoverToEnemyDistance", &AICoverSettings::MinCoverToEnemyDistance)
        .field("MaxDistance", &AICoverSettings::MaxDistance)
        .field("MaxSwitchDistance", &AICoverSettings::MaxSwitchDistance)
        .field("MinSwitchDistance", &AICoverSettings::MinSwitchDistance)
        .field("MaxLowAngle", &AICoverSettings::MaxLowAngle)
        .field("MaxTallAngle", &AICoverSettings::MaxTallAngle)
        .field("SearchRetryTime", &AICoverSettings::SearchRetryTime);
}

void AIViewSettings::describe(bt::RecordBuilder<AIViewSettings>& b)
{
    b.field("FieldOfView", &AIViewSettings::FieldOfView)
        .field("SightDistance", &AIViewSettings::SightDistance)
        .field("NoticeDistance", &AIViewSettings::NoticeDistance)
        .field("CommunicationDistance", &AIViewSettings::CommunicationDistance);
}

void AIBurstSettings::describe(bt::RecordBuilder<AIBurstSettings>& b)
{
    b.field("Wait", &AIBurstSettings::Wait).field("Duration", &AIBurstSettings::Duration);
}

void AICoverBurstSettings::describe(bt::RecordBuilder<AICoverBurstSettings>& b)
{
    b.field("Count", &AICoverBurstSettings::Count)
        .field("Wait", &AICoverBurstSettings::Wait)
        .field("Duration", &AICoverBurstSettings::Duration)
        .field("IntroDuration", &AICoverBurstSettings::IntroDuration)
        .field("OutroDuration", &AICoverBurstSettings::OutroDuration);
}
} // namespace game
