// The soldier's senses: sight tests, noticing the enemy, awareness shared with friends and on
// being hit, friendly fire, the geometric tests of the cover search, and the situation snapshot.
#include "game/ai/AIController.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Queries.h"
#include "engine/render/DebugDraw.h"
#include "game/vehicles/CharacterHealth.h"
#include "kits/shooter/CharacterRegistry.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/KitGun.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace game
{
using namespace bt;

namespace
{
// Stands in for the body height of objects that have no CombatCharacter, so the sight tests still
// have a head and a chest to look at.
constexpr float DEFAULT_HEIGHT = 2.0f;

// The angle in degrees between two directions; the cosine is clamped, since rounding can push a
// dot product of unit vectors past 1 and make acos return NaN.
float angleBetween(const Vec3& a, const Vec3& b)
{
    const Vec3 na = math::normalized(a);
    const Vec3 nb = math::normalized(b);
    return std::acos(std::clamp(glm::dot(na, nb), -1.0f, 1.0f)) * math::RAD2DEG;
}

// Gives null for a missing brain and for a brain of another type, so loops that use it count only
// soldiers run by this class.
const AIController* brainOf(const CharacterRecord& r) { return dynamic_cast<const AIController*>(r.brain.get()); }
} // namespace

float AIController::characterHeight(const SceneObject& obj) const
{
    // The standing height, whatever the stance; sight uses headHeight and chestHeight instead,
    // which follow it.
    const CombatCharacter* c = obj.getComponent<CombatCharacter>();
    return c ? c->standingHeight() : DEFAULT_HEIGHT;
}

Vec3 AIController::characterTop(const SceneObject& obj) const { return characterTop(obj.transform().position(), obj); }

Vec3 AIController::characterTop(const Vec3& position, const SceneObject& obj) const
{
    return position + math::up() * characterHeight(obj);
}

bool AIController::isCrouching(const SceneObject& obj) const
{
    const CombatCharacter* c = obj.getComponent<CombatCharacter>();
    return c && c->isCrouching();
}

float AIController::eyeHeightNow() const
{
    // Follows the present stance, so a soldier crouched behind a wall does not see over it merely
    // because it could stand up.
    const CombatCharacter* c = ownMotor();
    return c ? c->headHeight() : DEFAULT_HEIGHT * CombatCharacter::HEAD_SHARE;
}

float AIController::firingEyeHeight() const
{
    const CombatCharacter* c = ownMotor();
    return c ? c->standingHeadHeight() : DEFAULT_HEIGHT * CombatCharacter::HEAD_SHARE;
}

bool AIController::isInSight(SceneObject& enemy, float distance)
{
    return seesFrom(m_Transform->position() + math::up() * eyeHeightNow(), enemy, distance);
}

bool AIController::isInSight(const Vec3& origin, SceneObject& enemy, float distance)
{
    // The origin is a point on the ground: the eye height is added here, and passing an eye
    // position would add it twice.
    return seesFrom(origin + math::up() * firingEyeHeight(), enemy, distance);
}

bool AIController::isInSight(const Vec3& origin, const Vec3& target, SceneObject& enemy, float maxDistance)
{
    return seesParts(origin + math::up() * firingEyeHeight(), target, enemy, maxDistance);
}

bool AIController::seesFrom(const Vec3& eye, SceneObject& enemy, float distance)
{
    const Vec3 at = enemy.transform().position();
    if (const CombatCharacter* c = enemy.getComponent<CombatCharacter>(); c && c->cover())
    {
        // An enemy close to a corner of its cover can step out there, so the spot beside that
        // corner is tried as well. Either corner in view is enough, and the enemy's real position
        // is tested last.
        if (c->isNearLeftCorner() && seesParts(eye, at + c->cover()->left(), enemy, distance))
        {
            return true;
        }
        if (c->isNearRightCorner() && seesParts(eye, at + c->cover()->right(), enemy, distance))
        {
            return true;
        }
    }
    return seesParts(eye, at, enemy, distance);
}

bool AIController::seesParts(const Vec3& eye, const Vec3& target, SceneObject& enemy, float maxDistance)
{
    // The head first: over a wall it is what shows.
    const CombatCharacter* c = enemy.getComponent<CombatCharacter>();
    const float head = c ? c->headHeight() : DEFAULT_HEIGHT * CombatCharacter::HEAD_SHARE;
    const float chest = c ? c->chestHeight() : DEFAULT_HEIGHT * CombatCharacter::CHEST_SHARE;
    // The chest ray is cast only if the head is hidden, so a clear head costs one ray and becomes
    // the seen point.
    return sightRay(eye, target + math::up() * head, enemy, maxDistance) ||
           sightRay(eye, target + math::up() * chest, enemy, maxDistance);
}

// Compares two distances along one ray: `a`, to the enemy, and `nearest`, to the closest thing in
// the way. With the aim point 20 m off, a wall at 12 m blocks the view, while a wall at 21 m
// behind the enemy does not.
bool AIController::sightRay(const Vec3& eye, const Vec3& aim, SceneObject& enemy, float maxDistance)
{
    float a = glm::length(aim - eye);
    if (a > maxDistance)
    {
        return false;
    }
    // Starts beyond the aim point, so a ray that meets no obstacle counts as clear.
    float nearest = a + 10.0f;
    // Counted after the range check, so the figures hold only rays really cast.
    ++_raysCast;
    ++_totalRays;
    const int n = Physics::raycastNonAlloc(eye, math::normalized(aim - eye), std::span<RaycastHit>(_hits), maxDistance,
                                           Layers::defaultRayMask(), QueryTriggers::Collide);
    for (int i = 0; i < n; ++i)
    {
        const RaycastHit& hit = _hits[static_cast<size_t>(i)];
        const SceneObject* hitObject = hit.object();
        const float e = glm::length(hit.point - eye);
        if (hitObject == &enemy)
        {
            // The ray met the enemy's body, often before the aim point, so the distance to the
            // body is what an obstacle has to beat. When the ray misses every collider of the
            // enemy, the distance to the aim point stands.
            a = e;
        }
        else if (!hit.isTrigger && hitObject != &object() && e < nearest)
        {
            nearest = e;
        }
    }
    const bool clear = a < nearest;
    if (clear)
    {
        // Left alone when the view is blocked, so it keeps the last clear point; read it only
        // after a test that returned true.
        _seenPoint = aim;
    }
    if (DebugDraw::enabled() && _sightRays.size() < _sightRays.capacity())
    {
        // A blocked ray is drawn only as far as its obstacle. The capacity check above keeps this
        // from allocating.
        _sightRays.push_back({eye, clear ? aim : eye + math::normalized(aim - eye) * nearest, clear});
    }
    return clear;
}

float AIController::distanceToSegment(const Vec3& point, const Vec3& p0, const Vec3& p1)
{
    const Vec3 seg = p1 - p0;
    const float len2 = glm::dot(seg, seg);
    // Both ends coincide, and dividing by this length would give no usable result, so the distance
    // to the single point is returned.
    if (len2 <= std::numeric_limits<float>::min())
    {
        return glm::length(point - p0);
    }
    // Clamping keeps the closest point between the ends. For a segment from (0,0,0) to (10,0,0),
    // the point (4,0,3) gives t = 0.4 and a distance of 3; (13,0,4) is held at t = 1 and gives 5.
    const float t = std::clamp(glm::dot(point - p0, seg) / len2, 0.0f, 1.0f);
    return glm::length(point - (p0 + seg * t));
}

bool AIController::isGoodAngle(const CoverObject& cover, const Vec3& positionOnCover, const Vec3& enemy,
                               bool isTall) const
{
    // The cover's forward points at the threat, so the angle is how far to the side of the cover's
    // front the enemy stands. Tall and low covers have limits of their own.
    const float angle = angleBetween(enemy - positionOnCover, cover.forward());
    return angle <= (isTall ? Cover.MaxTallAngle : Cover.MaxLowAngle);
}

bool AIController::isPositionTooCloseToFriends(const Vec3& position) const
{
    // Every friend's destination counts, however far off the friend still is: two soldiers
    // 13 m apart may well be heading for the same spot.
    const CharacterRecord self = CharacterRecord::of(object());
    const float friend2 = CharacterDistances.MinFriend * CharacterDistances.MinFriend;
    for (const CharacterRecord& r : CharacterRegistry::get().records())
    {
        const AIController* other = brainOf(r);
        // The soldier's own record has to be skipped: its current destination would otherwise rule
        // out every spot near it.
        if (r.object.get() == &object() || !other || !self.isSameSide(r))
        {
            continue;
        }
        if (math::sqrLength(other->_situation.TargetPosition - position) <= friend2)
        {
            return true;
        }
    }
    return false;
}

void AIController::updateFriendAwareness()
{
    const Vec3 me = m_Transform->position();
    const Vec3 forward = m_Transform->forward();
    const float communication2 = View.CommunicationDistance * View.CommunicationDistance;
    const float sight2 = View.SightDistance * View.SightDistance;
    // Only friends that are already aware can alert this soldier. It compares sides through _self,
    // which must hold the soldier's own record before this is called.
    for (const CharacterRecord& r : CharacterRegistry::get().records())
    {
        const AIController* other = brainOf(r);
        SceneObject* friendObject = r.object.get();
        if (!friendObject || friendObject == &object() || !other || !_self.isSameSide(r) || !other->IsAware())
        {
            continue;
        }
        const Vec3 d = r.position() - me;
        const float d2 = glm::dot(d, d);
        // Within this distance no view is needed. Further off, the friend must be inside the view
        // cone and in plain sight.
        if (d2 < communication2)
        {
            _isAware = true;
        }
        else if (d2 < sight2 && !_isAware && angleBetween(d, forward) <= View.FieldOfView * 0.5f &&
                 isInSight(*friendObject, View.NoticeDistance))
        {
            _isAware = true;
        }
    }
}

bool AIController::updateEnemyAwareness(CombatCharacter& enemyMotor, bool wasAware)
{
    SceneObject& enemyObject = enemyMotor.object();
    const Vec3 d = enemyObject.transform().position() - m_Transform->position();
    const float d2 = glm::dot(d, d);
    // A standing enemy this close is noticed even behind the soldier or behind a wall; a crouching
    // one has to be seen.
    if (d2 < View.NoticeDistance * View.NoticeDistance && !isCrouching(enemyObject))
    {
        _isAware = true;
    }
    else if (d2 < View.SightDistance * View.SightDistance && !_isAware &&
             angleBetween(d, m_Transform->forward()) <= View.FieldOfView * 0.5f &&
             isInSight(enemyObject, View.SightDistance))
    {
        _isAware = true;
    }

    if (_isGettingAware)
    {
        // Tested before the time is subtracted, so the update that uses up the last of the
        // reaction time does not itself end the wait.
        if (_reaction <= 0.0f)
        {
            _isGettingAware = false;
            _isAware = true;
            return true;
        }
        _reaction -= Time::deltaTime();
        return _isAware;
    }
    if (!wasAware && _isAware)
    {
        // Noticed by itself: it takes a moment to react.
        _isGettingAware = true;
        // The awareness just gained is taken back until the reaction time has run out; wasAware is
        // what tells a new sighting from one already acted upon.
        _isAware = false;
        _reaction = Fighting.ReactionTime;
        return false;
    }
    return _isAware;
}

void AIController::OnHit()
{
    if (!isAlive())
    {
        return;
    }
    _isAware = true;
    const CharacterRecord self = CharacterRecord::of(object());
    const ObjectRef me = object().ref();
    for (const CharacterRecord& r : CharacterRegistry::get().records())
    {
        SceneObject* other = r.object.get();
        if (other && r.hasBrain() && self.isSameSide(r))
        {
            // Sent to the whole side whatever the distance; each receiver decides in OnFriendHit
            // whether it is near enough to care. The handler is found by its name, so renaming it
            // means changing this string too.
            sendMessage(*other, "OnFriendHit", me, Receiver::Optional);
        }
    }
}

void AIController::OnFriendHit(ObjectRef friendObject)
{
    SceneObject* other = friendObject.get();
    // The reference may no longer lead to an object, and a dead soldier does not react.
    if (!other || !isAlive())
    {
        return;
    }
    const Vec3 d = other->transform().position() - m_Transform->position();
    const float d2 = glm::dot(d, d);
    if (d2 < View.CommunicationDistance * View.CommunicationDistance)
    {
        _isAware = true;
    }
    else if (d2 < View.SightDistance * View.SightDistance && !_isAware &&
             angleBetween(d, m_Transform->forward()) <= View.FieldOfView * 0.5f &&
             isInSight(*other, View.NoticeDistance))
    {
        _isAware = true;
    }
}

AISituation AIController::updateSituation(const AISituation& previous)
{
    // Starting from a copy carries over what is not refreshed here, such as the destination and
    // its cover, and the enemy's last known position once there is no enemy.
    AISituation next = previous;
    const CombatCharacter* motor = ownMotor();
    CoverObject* mainCover = motor ? motor->cover() : nullptr;
    CoverObject* target = previous.TargetCover.get();
    // A cover adjacent to the one in use counts as having arrived, so CurrentCover names the
    // target even while the body is still attached to its neighbour.
    const bool atTarget =
        target && motor &&
        (target == mainCover || target == motor->leftAdjacentCover() || target == motor->rightAdjacentCover());
    next.CurrentCover = atTarget ? Ref<CoverObject>(target) : Ref<CoverObject>(mainCover);
    next.CurrentPosition = m_Transform->position();
    const KitGun* gun = motor ? motor->gun() : nullptr;
    // Too few rounds also make the gun unready: with a fraction of 0.5 and a clip of 30, at least
    // 15 must be loaded.
    next.IsGunReady =
        motor && gun && motor->isGunReady() &&
        Fighting.ReloadFraction * static_cast<float>(gun->clipSize) <= static_cast<float>(gun->loadedRounds());
    SceneObject* enemyObject = _enemy.get();
    next.IsRetreating = enemyObject && ownHealth() <= Fighting.MinHealth;
    if (enemyObject)
    {
        next.EnemyPosition = enemyObject->transform().position();
        const CombatCharacter* e = enemyObject->getComponent<CombatCharacter>();
        // An enemy aiming back from its cover is treated as being in the open.
        next.IsEnemyInCover = e && e->isInCover() && !e->isAimingBackFromCover();
    }
    if (target)
    {
        // The enemy moves after a cover is chosen, so the distance, angle and friend rules are
        // applied again. This needs the enemy position refreshed above.
        const float g = math::sqrLength(next.TargetPosition - next.EnemyPosition);
        const float minEnemy = CharacterDistances.MinEnemy;
        const float minCover = Cover.MinCoverToEnemyDistance;
        next.IsTargetCoverGood = g >= minEnemy * minEnemy && g >= minCover * minCover &&
                                 isGoodAngle(*target, next.TargetPosition, next.EnemyPosition, isTallFor(*target)) &&
                                 !isPositionTooCloseToFriends(next.TargetPosition);
    }
    if (enemyObject)
    {
        Vec3 origin = next.TargetPosition;
        if (target && isTallFor(*target))
        {
            origin = _targetDirection < 0 ? target->leftCorner(0.0f, _tallCoverAimOffset)
                                          : target->rightCorner(0.0f, _tallCoverAimOffset);
        }
        // Answers for the destination carried over from the previous situation; one chosen after
        // this call is not judged until the next.
        next.CanSeeFromTargetPosition = isInSight(origin, *enemyObject, 9999.0f);
    }
    return next;
}

bool AIController::isTallFor(const CoverObject& cover) const
{
    const CombatCharacter* motor = ownMotor();
    // Without a character of its own the soldier falls back on the default threshold.
    return motor ? motor->isTall(cover) : cover.height() > CharacterCoverSettings::defaults().tallThreshold;
}

CombatCharacter* AIController::ownMotor() const { return getComponent<CombatCharacter>(); }

bool AIController::isAlive() const
{
    const CombatCharacter* c = ownMotor();
    return c && c->isAlive();
}

float AIController::ownHealth() const
{
    const CharacterHealth* h = getComponent<CharacterHealth>();
    // Without a health component the highest float is returned, so comparisons with MinHealth do
    // not make the soldier count as hurt or retreating.
    return h ? h->Health : std::numeric_limits<float>::max();
}
} // namespace game
