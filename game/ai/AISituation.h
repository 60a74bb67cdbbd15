// The soldier's state and the snapshot of the situation that its state machine decides on.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "kits/shooter/CoverObject.h"

#include <cstdint>

namespace game
{
enum class AIState : int32_t
{
    none = 0,        // inactive: dead, or no character
    takeCover = 1,   // walking to TargetCover
    fireInCover = 2, // peeking out and firing
    hideInCover = 3, // hiding between peeks
    reloadInCover = 4,
    approach = 5, // walking toward the enemy in the open
    retreat = 6   // walking away from the enemy in the open
};

const char* stateName(AIState state);

struct AISituation
{
    bt::Vec3 EnemyPosition{0.0f};
    bool IsEnemyInCover = false; // in cover and not aiming back over a tall cover
    bt::Ref<bt::CoverObject> TargetCover;
    bt::Vec3 TargetPosition{0.0f};
    bt::Vec3 CurrentPosition{0.0f};
    bt::Ref<bt::CoverObject> CurrentCover;
    bool IsNewCover = false;
    bool IsTargetCoverGood = false;
    bool CanSeeFromTargetPosition = false;
    int32_t BurstCount = 0;
    bool IsRetreating = false;
    bool IsGunReady = false;
    // This decision's cover search found nothing: the soldier fights from where it stands, or
    // walks up in the open, until it may search again (Cover.SearchRetryTime later).
    bool IsCoverSearchFailed = false;
    // TargetCover came from the search's second pass, which does not ask to see the enemy from it:
    // the soldier walks there all the same and looks again on arrival.
    bool IsTargetCoverBlind = false;
};
} // namespace game

template <> struct bt::EnumNames<game::AIState>
{
    static constexpr std::pair<const char*, game::AIState> values[] = {{"none", game::AIState::none},
                                                                       {"takeCover", game::AIState::takeCover},
                                                                       {"fireInCover", game::AIState::fireInCover},
                                                                       {"hideInCover", game::AIState::hideInCover},
                                                                       {"reloadInCover", game::AIState::reloadInCover},
                                                                       {"approach", game::AIState::approach},
                                                                       {"retreat", game::AIState::retreat}};
};
