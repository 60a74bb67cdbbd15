#include "game/ai/AIController.h"

#include "engine/navigation/NavAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "kits/shooter/CharacterRegistry.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/HitRecord.h"
#include "kits/shooter/KitGun.h"

#include <algorithm>

namespace game
{
using namespace bt;

BT_REGISTER_COMPONENT(AIController)

namespace
{
constexpr int HIT_BUFFER = 64;
constexpr int DEBUG_ITEMS = 64;
constexpr size_t PATH_CORNERS = 256; // the navigation mesh's longest path
constexpr size_t OVERLAP_ROOM = 1024;
constexpr float OPEN_SPEED = 3.5f;  // agent speed out of cover
constexpr float COVER_SPEED = 1.8f; // agent speed while the body is still at a cover

// On screen for the "only fire when seen" rule: inside the main camera's view, in front of it.
bool onScreen(const Vec3& p)
{
    const Vec3 v = MainCamera::worldToViewportPoint(p);
    return v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f && v.z >= 0.0f;
}

constexpr float UNLIMITED = 9999.0f;

// The same states have a case in decide, which finds them somewhere to go; a new moving state has
// to be added in both places.
bool movesInState(AIState s) { return s == AIState::takeCover || s == AIState::approach || s == AIState::retreat; }
} // namespace

void AIController::describe(TypeBuilder<AIController>& t)
{
    t.field("Behaviour", &AIController::Behaviour)
        .onePerObject()
        .field("Fighting", &AIController::Fighting)
        .field("CharacterDistances", &AIController::CharacterDistances)
        .field("Cover", &AIController::Cover)
        .field("View", &AIController::View)
        .field("WalkingBursts", &AIController::WalkingBursts)
        .field("CoveredApproachBursts", &AIController::CoveredApproachBursts)
        .field("CoveredFightingBursts", &AIController::CoveredFightingBursts)
        .method(ON_HIT_MESSAGE, &AIController::OnHit)
        .method("OnFriendHit", &AIController::OnFriendHit);
}

AIController::AIController() : _hits(HIT_BUFFER)
{
    // Room for the longest path and a crowded street, so searches do not grow them mid-fight.
    _path.corners.reserve(PATH_CORNERS);
    _overlaps.reserve(OVERLAP_ROOM);
    _candidates.reserve(DEBUG_ITEMS);
    _sightRays.reserve(DEBUG_ITEMS);
}

void AIController::onCreate()
{
    m_Transform = &transform();
    _self = CharacterRecord::of(object());
}

void AIController::onUpdate()
{
    const float dt = Time::deltaTime();
    _raysCast = 0;
    _sightRays.clear();
    CharacterRegistry::get().refresh();
    _self = CharacterRecord::of(object());
    _stateTime += dt;
    if (!isAlive())
    {
        // The dead know nothing: neither their friends' reckoning nor the map counts them aware.
        _isAware = false;
        _isGettingAware = false;
    }
    else if (!_isAware)
    {
        updateFriendAwareness();
    }
    const bool wasAware = _isAware;

    NavAgent* agent = getComponent<NavAgent>();
    CombatCharacter* motor = nullptr;
    if (!agent || !prepare(*agent, motor))
    {
        return;
    }
    SceneObject* enemyObject = _enemy.get();
    CombatCharacter* enemyMotor = enemyObject ? enemyObject->getComponent<CombatCharacter>() : nullptr;
    if (!enemyMotor || !enemyMotor->isAlive())
    {
        return;
    }
    if (!updateEnemyAwareness(*enemyMotor, wasAware))
    {
        // Idle: the weapon goes away.
        if (motor->currentWeapon() != 0 && motor->isGrounded())
        {
            motor->inputWeapon(0);
        }
        drawDebugView();
        return;
    }
    const Vec3 p = aimPoint(*enemyMotor);
    updateAim(*motor, p, wasAware, dt);
    updateWeapon(*motor);
    updateTargets(*motor, p);
    updateFiring(*motor);
    _walkingBurstWait += dt;
    if (_walkingBurstWait > WalkingBursts.Wait + WalkingBursts.Duration)
    {
        _walkingBurstWait = 0.0f;
    }
    decide(*motor, *enemyMotor, *agent);
    updateMovement(*motor, *agent);
    drawDebugView();
}

// On true, motor points to a living body, which onUpdate relies on without testing again.
// Otherwise the state is reset and the agent switched off until a living body is found.
bool AIController::prepare(NavAgent& agent, CombatCharacter*& motor)
{
    // The body follows the agent's simulated position by walking; the agent never moves it.
    agent.setUpdatePosition(false);
    agent.setUpdateRotation(false);
    agent.setUpdateUpAxis(false);
    agent.autoRepath = true;
    agent.autoBraking = false;
    motor = ownMotor();
    if (!motor || !motor->isAlive())
    {
        _state = AIState::none;
        agent.setEnabled(false);
        return false;
    }
    agent.setEnabled(true);
    if (!_enemy)
    {
        chooseEnemy();
    }
    return true;
}

void AIController::chooseEnemy()
{
    // Takes the first record of another side in registry order, not the nearest. With none found,
    // _enemy stays empty and onUpdate ends early for that frame.
    for (const CharacterRecord& r : CharacterRegistry::get().records())
    {
        if (r.object && r.object.get() != &object() && !_self.isSameSide(r))
        {
            _enemy = r.object;
            return;
        }
    }
}

Vec3 AIController::aimPoint(const CombatCharacter& enemyMotor) const
{
    const Vec3 enemyAt = enemyMotor.position();
    float e = enemyMotor.isCrouching() ? 0.3f : 0.8f;
    if (const CoverObject* c = enemyMotor.cover(); c && !enemyMotor.isAimingBackFromCover())
    {
        // Behind its cover as seen from here, only the top of it shows.
        const Vec3 toEnemy = math::normalized(enemyAt - m_Transform->position());
        // Replaces the crouch value. A cover whose forward direction points back toward this
        // character, more than about 96 degrees from the line to the enemy, gives the high factor;
        // any other gives the low one. For a standing height of 2, the aim point is then 1.28 or
        // 0.48 above the enemy's position.
        e = glm::dot(c->forward(), toEnemy) < -0.1f ? 0.8f : 0.3f;
    }
    return enemyAt + math::up() * (e * 0.8f * enemyMotor.standingHeight());
}

Vec3 AIController::firingOrigin(const CombatCharacter& motor) const
{
    const Vec3 me = m_Transform->position();
    const CoverObject* c = motor.cover();
    if (c && isTallFor(*c) && _situation.IsTargetCoverGood)
    {
        return _targetDirection < 0 ? c->leftCorner(me.y, _tallCoverAimOffset)
                                    : c->rightCorner(me.y, _tallCoverAimOffset);
    }
    return me;
}

Vec3 AIController::aimablePoint(const CombatCharacter& motor, const Vec3& p)
{
    SceneObject& enemyObject = *_enemy;
    const Vec3 eye = firingOrigin(motor) + math::up() * firingEyeHeight();
    if (sightRay(eye, p, enemyObject, UNLIMITED))
    {
        return p;
    }
    // Hidden there (below a wall's top, behind a pillar): whatever shows of the enemy instead.
    return seesFrom(eye, enemyObject, UNLIMITED) ? _seenPoint : p;
}

void AIController::updateAim(const CombatCharacter& motor, const Vec3& p, bool wasAware, float dt)
{
    if (wasAware)
    {
        if (_targetDelay <= 0.0f)
        {
            _target = aimablePoint(motor, p);
            _targetDelay = Fighting.ReactionTime;
        }
        else
        {
            _targetDelay -= dt;
        }
    }
    else
    {
        _currentTarget = _target;
        _target = aimablePoint(motor, p);
        _targetDelay = Fighting.ReactionTime;
    }
    _currentTarget = math::lerp(_currentTarget, _target, std::clamp(10.0f * dt, 0.0f, 1.0f));
}

void AIController::updateWeapon(CombatCharacter& motor)
{
    int wanted = 0;
    if (Fighting.WeaponToUse > 0)
    {
        // Weapon numbers start at 1 and 0 means none, so a setting beyond the last weapon falls
        // back to the last: 5 with three weapons gives 3.
        wanted = Fighting.WeaponToUse - 1 >= motor.weaponCount() ? motor.weaponCount() : Fighting.WeaponToUse;
    }
    if (motor.currentWeapon() != wanted && motor.isGrounded())
    {
        motor.inputWeapon(wanted);
    }
}

void AIController::updateTargets(CombatCharacter& motor, const Vec3& p)
{
    const Vec3 me = m_Transform->position();
    Vec3 u = p - me;
    u.y = 0.0f;
    // An enemy closer than 2 units on the ground would make the look direction swing at every
    // small step, so the point is pushed out to three times its horizontal distance: 1 becomes 3,
    // at the same height.
    motor.setLookTarget(glm::dot(u, u) < 4.0f ? p + 2.0f * u : p);

    const float r = Fighting.TargetRadius.Get(glm::length(_enemy->transform().position() - me));
    // Each offset is -1 or 0: the scatter only ever goes toward negative x, y and z.
    const float x = static_cast<float>(Random::range(-1, 1));
    const float y = static_cast<float>(Random::range(-1, 1));
    const float z = static_cast<float>(Random::range(-1, 1));
    motor.setFireTarget(_currentTarget + r * Vec3(x, y, z));

    // The sign of _targetDirection picks the side, negative for left, as it does for the corner in
    // updateFiring; zero means no side is chosen.
    if (const CoverObject* c = motor.cover(); c && isTallFor(*c) && _targetDirection != 0)
    {
        motor.inputFace(_targetDirection < 0 ? -1 : 1);
    }
    if (_situation.IsTargetCoverGood && (_state == AIState::fireInCover || _state == AIState::hideInCover))
    {
        motor.inputKeepCover();
    }
}

void AIController::updateFiring(CombatCharacter& motor)
{
    const Vec3 me = m_Transform->position();
    if (Behaviour.OnlyFireWhenSeen && !onScreen(me) && !onScreen(me + math::up() * 2.0f))
    {
        return;
    }
    const AICoverBurstSettings& b = bursts();
    // Not inside a peek: there the trigger window alone sets the rhythm, and a pause would drop
    // the zoom and the corner peek halfway through it.
    const bool limited = _state == AIState::none || _state == AIState::hideInCover || _state == AIState::reloadInCover;
    const bool windowOpen =
        _state != AIState::fireInCover || (b.IntroDuration < _stateTime && _stateTime < b.IntroDuration + b.Duration);
    const bool settled = !_situation.IsTargetCoverGood ||
                         (math::sqrLength(_target - _currentTarget) < 0.25f && _state != AIState::hideInCover &&
                          (_state != AIState::takeCover || !motor.cover()));
    if (!Behaviour.CanFire || isPossibleFriendlyFire() || (limited && !(_walkingBurstWait < WalkingBursts.Duration)) ||
        !settled)
    {
        return;
    }
    const CoverObject* c = motor.cover();
    const bool tall = c && isTallFor(*c);
    if (!isInSight(firingOrigin(motor), *_enemy, UNLIMITED))
    {
        return;
    }
    if (tall && (motor.isNearLeftCorner() || motor.isNearRightCorner()))
    {
        motor.inputCornerPeek();
    }
    motor.inputZoom();
    if (windowOpen && isMuzzleClear(motor))
    {
        motor.inputFire();
    }
}

bool AIController::isMuzzleClear(const CombatCharacter& motor)
{
    // The round leaves the muzzle, not the eyes: eyes that clear a wall's top may look over what
    // the gun, a hand lower, would put every round into. Aiming raises the gun until it clears.
    const KitGun* g = motor.gun();
    return !g || seesFrom(g->muzzlePosition(), *_enemy, UNLIMITED);
}

void AIController::decide(CombatCharacter& motor, CombatCharacter& enemyMotor, NavAgent& agent)
{
    const AISituation next = updateSituation(_situation);
    if (isStateStillValid(_state, _stateTime, _situation, next))
    {
        return;
    }
    const AIState before = _state;
    setState(calcState(next, _state, _stateTime), next);
    enterState(before, motor, enemyMotor, agent);
    updateAgent(agent, _situation.TargetPosition);
}

void AIController::updateMovement(CombatCharacter& motor, NavAgent& agent)
{
    if (!movesInState(_state))
    {
        return;
    }
    const Vec3 me = m_Transform->position();
    // On the ground plane: a destination on the navigation mesh lies a little above the feet.
    Vec3 d = _situation.TargetPosition - me;
    d.y = 0.0f;
    const float d2 = glm::dot(d, d);
    if (d2 > 1.0f)
    {
        Vec3 n = agent.nextPosition() - me;
        const float m = glm::length(n);
        if (m > 0.0f)
        {
            n /= m;
        }
        // Far ahead of the body, or stuck behind something: plan again from where the body is.
        if (m > 4.0f || (m > 1.5f && math::sqrLength(agent.velocity()) < 0.01f))
        {
            updateAgent(agent, _situation.TargetPosition);
        }
        agent.setSpeed(m >= 1.5f ? 0.0f : (motor.cover() ? COVER_SPEED : OPEN_SPEED));
        motor.inputMovement(n, 1.0f);
    }
    else if (d2 > 0.0025f)
    {
        motor.inputMovement(math::normalized(d), 0.5f);
    }
    else
    {
        motor.placeAt(me + d);
    }
}
} // namespace game
