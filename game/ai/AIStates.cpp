// The state machine's rules: which state a situation calls for, how long a chosen state stays
// valid, and the bookkeeping of a change.
#include "game/ai/AIController.h"

#include "engine/navigation/NavAgent.h"
#include "kits/shooter/CombatCharacter.h"

namespace game
{
using namespace bt;

// Searches the same table that EnumNames gives for the enum, so a new state needs its name added
// only there. A value missing from the table yields "?" rather than null.
const char* stateName(AIState state)
{
    for (const auto& [name, value] : EnumNames<AIState>::values)
    {
        if (value == state)
        {
            return name;
        }
    }
    return "?";
}

// calcState and isStateStillValid both take their timing from here, so they agree on when a peek
// or a wait is over.
const AICoverBurstSettings& AIController::bursts() const
{
    return Behaviour.IsFightingUsingCovers ? CoveredFightingBursts : CoveredApproachBursts;
}

// The rules run from most to least urgent and the first match wins: open retreat, open approach,
// getting to a good cover, reloading, then the cycle of hiding and peeking. Nothing is changed
// here; setState does the bookkeeping.
AIState AIController::calcState(const AISituation& s, AIState current, float time) const
{
    const AICoverBurstSettings& b = bursts();
    // These values hold while the soldier fights from covers: distance then never forces an open
    // approach, and IsApproachingUsingCovers alone decides.
    bool close = false;
    bool far = true;
    if (!Behaviour.IsFightingUsingCovers)
    {
        // Squared to compare without a root: the default 12 becomes 144, so a soldier 10 away
        // (100) is close, while one at exactly 12 is not.
        const float maxApproach2 = CharacterDistances.MaxApproach * CharacterDistances.MaxApproach;
        close = math::sqrLength(s.CurrentPosition - s.EnemyPosition) < maxApproach2;
        far = (!s.CurrentCover || s.IsNewCover) && math::sqrLength(s.TargetPosition - s.EnemyPosition) >= maxApproach2;
    }
    if (s.IsRetreating && !Behaviour.IsRetreatingUsingCovers)
    {
        return AIState::retreat;
    }
    if (!s.IsRetreating && (close || !Behaviour.IsApproachingUsingCovers || !far))
    {
        return AIState::approach;
    }
    // Compares identity, so a soldier in some other cover still has to move. Past this point
    // CurrentCover is set and is the target.
    if (!s.CurrentCover || s.CurrentCover.get() != s.TargetCover.get())
    {
        return AIState::takeCover;
    }
    // A retreating soldier stays even in a cover that is not good or has no view of the enemy.
    if (!s.IsRetreating && (!s.IsTargetCoverGood || !s.CanSeeFromTargetPosition))
    {
        return AIState::takeCover;
    }
    if (!s.IsGunReady)
    {
        return AIState::reloadInCover;
    }
    // With the default covered bursts a peek lasts 0.9 + 0.5 + 0.5 = 1.9. BurstCount already
    // includes the current peek, so after the fourth of 4 the soldier looks for another cover
    // instead of hiding again.
    if (current == AIState::fireInCover)
    {
        if (time <= b.TotalPeekDuration())
        {
            return AIState::fireInCover;
        }
        return s.BurstCount < b.Count ? AIState::hideInCover : AIState::takeCover;
    }
    // Coming from any state other than hiding or firing, the soldier hides first, so a peek always
    // follows a spell of hideInCover.
    if (current != AIState::hideInCover || time <= b.Wait)
    {
        return AIState::hideInCover;
    }
    return s.BurstCount < b.Count ? AIState::fireInCover : AIState::takeCover;
}

bool AIController::isStateStillValid(AIState state, float time, const AISituation& previous,
                                     const AISituation& next) const
{
    const bool steady = math::sqrLength(previous.EnemyPosition - next.EnemyPosition) <= 16.0f &&
                        previous.IsEnemyInCover == next.IsEnemyInCover;
    const bool coversUsed = next.IsRetreating ? Behaviour.IsRetreatingUsingCovers : Behaviour.IsApproachingUsingCovers;
    const bool seen = next.CanSeeFromTargetPosition || next.IsRetreating;
    const AICoverBurstSettings& b = bursts();
    // Fighting in the open after a cover search found nothing, until it may search again.
    const bool waitingForCover = next.IsCoverSearchFailed && steady && time <= Cover.SearchRetryTime;
    switch (state)
    {
    case AIState::none:
        return false;
    case AIState::takeCover:
        // A cover picked without asking to see the enemy from it is not dropped for that on the
        // way: dropping it searched again every frame and the soldier never left its spot.
        return steady && coversUsed && next.IsTargetCoverGood && (seen || next.IsTargetCoverBlind) &&
               !next.IsCoverSearchFailed && next.CurrentCover.get() != next.TargetCover.get();
    case AIState::fireInCover:
        return steady && coversUsed && time <= b.TotalPeekDuration() && next.IsTargetCoverGood && seen;
    case AIState::hideInCover:
        return steady && coversUsed && time <= b.Wait && next.IsTargetCoverGood && seen;
    case AIState::reloadInCover:
        return !next.IsGunReady;
    case AIState::approach:
        if (!next.IsRetreating && waitingForCover)
        {
            return true;
        }
        return !next.IsRetreating && next.CanSeeFromTargetPosition &&
               (!Behaviour.IsFightingUsingCovers || !Behaviour.IsApproachingUsingCovers);
    case AIState::retreat:
        // Only a soldier that retreats in the open is ever in this state. Read as "retreating
        // using covers", the rule was never true there: the retreat point was planned anew and the
        // agent warped back to the body every frame, so the soldier never got away.
        return next.IsRetreating && (!Behaviour.IsRetreatingUsingCovers || waitingForCover);
    }
    return false;
}

void AIController::setState(AIState value, const AISituation& situation)
{
    ++_decisions;
    _situation = situation;
    _situation.IsCoverSearchFailed = false; // this decision's search, if it makes one, says
    if (value == AIState::reloadInCover)
    {
        // Reloading keeps the state's clock: the time spent reloading counts as hiding.
        _state = value;
        _walkingBurstWait = 0.0f;
        if (CombatCharacter* motor = ownMotor())
        {
            motor->startReloading();
        }
        return;
    }
    if (_state != AIState::reloadInCover)
    {
        _stateTime = 0.0f;
    }
    if (value == AIState::fireInCover && _state != AIState::fireInCover)
    {
        ++_situation.BurstCount;
    }
    if (value == AIState::takeCover || value == AIState::approach || value == AIState::retreat)
    {
        _situation.BurstCount = 0;
    }
    _state = value;
    _walkingBurstWait = 0.0f;
}

void AIController::enterState(AIState before, CombatCharacter& motor, CombatCharacter& enemyMotor, NavAgent& agent)
{
    switch (_state)
    {
    case AIState::takeCover:
        // Walking up in the open because no cover would do, it takes only a cover to fight from:
        // one that does not show the enemy sent it back where it came from, to and fro.
        _sightedCoverOnly = before == AIState::approach;
        updateCover(_situation, motor, false);
        _sightedCoverOnly = false;
        if (_situation.IsCoverSearchFailed && !isStayingAtCover())
        {
            fightWithoutCover(enemyMotor, agent);
        }
        break;
    case AIState::approach:
        approachInTheOpen(enemyMotor, agent);
        break;
    case AIState::retreat:
        updateRetreat(_situation, agent);
        break;
    default:
        break;
    }
}

bool AIController::isStayingAtCover() const
{
    // At the cover it holds, and that cover still serves: it goes on hiding and peeking there
    // (a search for the next cover that finds none changes nothing).
    const AISituation& s = _situation;
    return s.TargetCover && s.CurrentCover.get() == s.TargetCover.get() &&
           (s.IsRetreating || (s.IsTargetCoverGood && s.CanSeeFromTargetPosition));
}

void AIController::fightWithoutCover(CombatCharacter& enemyMotor, NavAgent& agent)
{
    // Searching again every frame would find nothing again: fight in the open for a while.
    _state = _situation.IsRetreating ? AIState::retreat : AIState::approach;
    _situation.TargetCover = nullptr;
    if (isInSight(_situation.CurrentPosition, *_enemy, 9999.0f))
    {
        _situation.TargetPosition = _situation.CurrentPosition;
    }
    else if (_situation.IsRetreating)
    {
        updateRetreat(_situation, agent);
    }
    else
    {
        approachInTheOpen(enemyMotor, agent);
    }
}

void AIController::approachInTheOpen(CombatCharacter& enemyMotor, NavAgent& agent)
{
    if (_situation.IsEnemyInCover)
    {
        updateApproachCovered(_situation, enemyMotor);
    }
    else
    {
        updateApproachFree(_situation, agent);
    }
}

void AIController::updateAgent(NavAgent& agent, const Vec3& value) const
{
    if (!agent.isActiveAndEnabled())
    {
        return;
    }
    // The agent is moved to the body before the destination is set, so that the new path starts
    // where the soldier really stands.
    agent.warp(m_Transform->position());
    agent.resetPath();
    agent.setDestination(value);
}
} // namespace game
