// Where the soldier goes: the best reachable cover position, a flanking point around an enemy in
// cover, a firing spot on the way to an enemy in the open, and a point straight away from it.
#include "game/ai/AIController.h"

#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Queries.h"
#include "engine/render/DebugDraw.h"
#include "kits/shooter/CombatCharacter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace game
{
using namespace bt;

namespace
{
constexpr uint32_t ALL_AREAS = 0xFFFFFFFFu;
// Corner limits handed to calculatePath. The code that reads a path back clamps its corner count
// to the same figure, so change the call and the clamp together.
constexpr int COVER_PATH_CORNERS = 32;
constexpr int APPROACH_PATH_CORNERS = 16;
constexpr float LOW_COVER_STANDOFF = 0.3f; // a low cover's position lies this far in front of it
constexpr float FRIEND_SLIDE = 0.5f;
// Doubles as an endless sight range and as the starting value for shortest-path searches. A best
// length still at this value therefore means that no point was found.
constexpr float UNLIMITED = 9999.0f;
constexpr int FLANK_POINTS = 18;
constexpr int RING_POINTS = 24;

// Sums the first `corners` points of a path, which must not exceed the corners it holds. Fewer
// than two give 0, so callers must rule out an empty path before treating a short length as a good
// one.
float pathLength(const NavPath& path, size_t corners)
{
    float total = 0.0f;
    for (size_t i = 1; i < corners; ++i)
    {
        total += glm::length(path.corners[i] - path.corners[i - 1]);
    }
    return total;
}
} // namespace

void AIController::updateCover(AISituation& situation, CombatCharacter& motor, bool isDoingAgainButIgnoringSighting)
{
    const auto started = std::chrono::steady_clock::now();
    // The second pass, when needed, runs inside this call, so one search counts once and its time
    // covers both passes.
    searchCover(situation, motor, isDoingAgainButIgnoringSighting);
    ++_coverSearches;
    _coverSearchSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void AIController::searchCover(AISituation& situation, CombatCharacter& motor, bool isDoingAgainButIgnoringSighting)
{
    const Vec3 current = situation.CurrentPosition;
    const Vec3 enemyAt = situation.EnemyPosition;
    const float dist2 = math::sqrLength(enemyAt - current);
    const float dist = std::sqrt(dist2);
    // Being too close relaxes two rules further down: the path may pass near the enemy, and a new
    // cover need not bring the soldier nearer to it.
    const bool tooClose = dist <= CharacterDistances.MinEnemy || dist <= Cover.MinCoverToEnemyDistance;
    // A hurt soldier takes cover without asking whether it can shoot from there, and when it
    // switches covers it moves away from the enemy instead of toward it.
    const bool hurt = ownHealth() <= Fighting.MinHealth;
    const CharacterCoverSettings& cs = motor.coverSettings;
    const float minEnemy2 = CharacterDistances.MinEnemy * CharacterDistances.MinEnemy;
    const float minCover2 = Cover.MinCoverToEnemyDistance * Cover.MinCoverToEnemyDistance;
    const float reach = situation.CurrentCover ? Cover.MaxSwitchDistance : Cover.MaxDistance;
    const bool drawing = DebugDraw::enabled();
    // Cleared by the first pass only, so the debug view shows the candidates of both passes
    // together.
    if (drawing && !isDoingAgainButIgnoringSighting)
    {
        _candidates.clear();
    }

    CoverObject* best = nullptr;
    Vec3 bestPosition(0.0f);
    int bestSide = 0;
    float bestLength = 0.0f;
    Physics::overlapSphere(m_Transform->position(), Cover.MaxDistance, _overlaps, ALL_LAYERS, QueryTriggers::Collide);
    for (const Ref<Collider>& hitCollider : _overlaps)
    {
        const Collider* col = hitCollider.get();
        CoverObject* cover = col ? col->object().getComponent<CoverObject>() : nullptr;
        if (!cover || cover == situation.CurrentCover.get())
        {
            continue;
        }
        const bool tall = cover->height() > cs.tallThreshold;
        Vec3 p(0.0f);
        int side = 0;
        if (tall)
        {
            side = cover->closestCorner(current);
            // The negative offset keeps the position inside the corner, while the positive
            // _tallCoverAimOffset used for sight lies beyond it.
            p = cover->corner(side, current.y, -0.5f * cs.cornerAimTriggerDistance);
        }
        else
        {
            // The soldier's closest point on the face is measured along the cover from its middle
            // and kept lowSideRadius away from both ends. With a half width of 2 and a radius of
            // 0.5 it may lie up to 1.5 either way; a cover narrower than that radius gives a limit
            // of 0, its middle.
            const Vec3 mid = (cover->leftCorner(current.y) + cover->rightCorner(current.y)) * 0.5f;
            const float limit = std::max(0.0f, cover->halfWidth() - cs.lowSideRadius);
            const float along =
                std::clamp(glm::dot(cover->closestPointOnFace(current) - mid, cover->right()), -limit, limit);
            p = mid + cover->right() * along - cover->forward() * LOW_COVER_STANDOFF;
        }
        // Sliding goes along the face in the direction the soldier is already travelling, so a
        // spot taken by a friend is passed rather than backed away from.
        const Vec3 slide =
            glm::dot(math::normalized(p - current), cover->right()) > 0.0f ? cover->right() : cover->left();
        bool dropped = false;
        // Moves on in half-metre steps until no friend is heading close by. Once the point is no
        // longer in front of the cover the whole cover is dropped, which also bounds the loop.
        while (!dropped && isPositionTooCloseToFriends(p))
        {
            p += slide * FRIEND_SLIDE;
            dropped = !cover->isInFront(p, CoverObject::IN_FRONT_NEW);
        }
        // NaN compares false with everything, so the distance limits below would not stop such a
        // position.
        if (dropped || std::isnan(p.x) || std::isnan(p.z))
        {
            continue;
        }
        const Vec3 q(p.x, cover->bottom(), p.z);
        // Records only while there is spare capacity, so push_back never reallocates during a
        // search.
        auto reject = [&]
        {
            if (drawing && _candidates.size() < _candidates.capacity())
            {
                _candidates.push_back({q, false});
            }
        };
        const float e2 = math::sqrLength(enemyAt - q);
        // The cheap geometric tests come before the sight rays and the path query. A soldier
        // already in cover also refuses a place closer than MinSwitchDistance, which would hardly
        // change its position.
        if (!isGoodAngle(*cover, q, enemyAt, tall) || e2 < minEnemy2 || e2 < minCover2 ||
            (situation.CurrentCover &&
             math::sqrLength(current - q) < Cover.MinSwitchDistance * Cover.MinSwitchDistance))
        {
            reject();
            continue;
        }
        if (!hurt && !isDoingAgainButIgnoringSighting)
        {
            Vec3 origin = q;
            if (tall)
            {
                // Sliding may have brought the position nearer to the other corner, so the side is
                // chosen again before looking out from it.
                side = cover->closestCorner(q);
                origin = cover->corner(side, 0.0f, _tallCoverAimOffset);
            }
            SceneObject* enemyObject = _enemy.get();
            if (!enemyObject || !isInSight(origin, *enemyObject, UNLIMITED))
            {
                reject();
                continue;
            }
        }
        if (math::sqrLength(current - q) > reach * reach)
        {
            reject();
            continue;
        }
        NavMesh::get().calculatePath(current, q, ALL_AREAS, _path, COVER_PATH_CORNERS);
        const size_t corners = std::min(_path.corners.size(), static_cast<size_t>(COVER_PATH_CORNERS));
        bool passesEnemy = false;
        // The path starts at the soldier, so one that is already too close could fail this test on
        // its first leg and never get away; tooClose switches the test off.
        for (size_t i = 1; i < corners && !tooClose && !passesEnemy; ++i)
        {
            passesEnemy =
                distanceToSegment(enemyAt, _path.corners[i - 1], _path.corners[i]) <= CharacterDistances.MinPassing;
        }
        // A path needs two corners to have any length. Without this check an empty one would count
        // as 0 and beat every real route.
        if (corners < 2 || passesEnemy)
        {
            reject();
            continue;
        }
        // Applies only when leaving another cover. From 20 m away, a healthy soldier accepts a
        // cover 15 m from the enemy and refuses one at 25 m; a hurt one does the opposite. A
        // healthy soldier that is too close accepts both.
        if (situation.CurrentCover && (hurt ? !(e2 > dist2) : !(tooClose || e2 < dist2)))
        {
            reject();
            continue;
        }
        const float length = pathLength(_path, corners);
        if (drawing && _candidates.size() < _candidates.capacity())
        {
            _candidates.push_back({q, true});
        }
        // The shortest walk wins, not the shortest straight line; on a tie the first one found
        // stays.
        if (!best || length < bestLength)
        {
            best = cover;
            bestPosition = q;
            bestSide = tall ? side : 0;
            bestLength = length;
        }
    }

    // Zero stands for a low cover or none at all. updateSituation reads a negative value as the
    // left corner when it looks out from a tall cover.
    _targetDirection = best ? bestSide : 0;
    situation.IsCoverSearchFailed = false;
    if (best)
    {
        situation.TargetCover = Ref<CoverObject>(best);
        situation.TargetPosition = bestPosition;
        situation.IsNewCover = true;
        // Marks a cover found by the pass that ignored sight.
        situation.IsTargetCoverBlind = isDoingAgainButIgnoringSighting;
    }
    else if (isDoingAgainButIgnoringSighting || !Behaviour.IsFightingUsingCovers || _sightedCoverOnly)
    {
        situation.IsNewCover = false;
        situation.TargetPosition = current;
        situation.IsCoverSearchFailed = true;
    }
    else
    {
        // Nothing offered a view of the enemy, so search once more without asking for one. The
        // flag sends a second failure into the branch above, so this never goes deeper than one
        // level.
        searchCover(situation, motor, true);
    }
}

void AIController::updateApproachCovered(AISituation& situation, CombatCharacter& enemyMotor)
{
    SceneObject& enemyObject = enemyMotor.object();
    const Vec3 enemyAt = enemyMotor.position();
    // Only a placeholder: when no flank point qualifies, closeInOnRing or the current position
    // replaces it.
    Vec3 best = enemyAt;
    float bestLength = UNLIMITED;
    const CoverObject* enemyCover = enemyMotor.cover();
    const Vec3 me = m_Transform->position();
    // The cover's forward points at the threat; the flank lies on its far side, where the enemy
    // has nothing between itself and the soldier. Without a cover, the far side from here.
    const Vec3 away = enemyAt - me;
    // atan2 takes x before z to give a heading from +Z. An enemy straight along +X from the
    // soldier gives 90 degrees, so the half circle is centred beyond it.
    const float back = enemyCover ? enemyCover->yaw() + 180.0f : std::atan2(away.x, away.z) * math::RAD2DEG;
    NavMesh& mesh = NavMesh::get();
    for (int i = 0; i < FLANK_POINTS; ++i)
    {
        // Half a circle around the enemy centred on that side, 10 degrees apart; a heading turns
        // from +Z toward +X, as the cover's yaw does.
        const float a = (back - 85.0f + 10.0f * static_cast<float>(i)) * math::DEG2RAD;
        // The 18 headings run from 85 degrees on one side of the centre to 85 on the other.
        const Vec3 p = enemyAt + Vec3(std::sin(a), 0.0f, std::cos(a)) * CharacterDistances.MinEnemy;
        Vec3 m(0.0f);
        // The path query has to succeed last among the steps that fill _path: the length below is
        // read from that shared scratch path and must belong to this point.
        if (!mesh.samplePosition(p, m, 1.0f, ALL_AREAS) || !isInSight(m, enemyObject, UNLIMITED) ||
            mesh.calculatePath(me, m, ALL_AREAS, _path, APPROACH_PATH_CORNERS) != PathStatus::Complete ||
            isPositionTooCloseToFriends(m))
        {
            continue;
        }
        const float length =
            pathLength(_path, std::min(_path.corners.size(), static_cast<size_t>(APPROACH_PATH_CORNERS)));
        if (length < bestLength)
        {
            best = p;
            bestLength = length;
        }
    }
    // No way round behind it: close in to fighting distance instead. Heading for the enemy's own
    // position ends with the soldier firing from inside the enemy's body.
    if (bestLength >= UNLIMITED && !closeInOnRing(situation, enemyObject, best))
    {
        // Neither a flank nor the ring can be reached, so the soldier holds its ground.
        best = situation.CurrentPosition;
    }
    situation.TargetPosition = best;
    situation.TargetCover = nullptr;
}

// When it returns false, `out` has been overwritten with the zero vector, so the caller must put a
// destination of its own there.
bool AIController::closeInOnRing(const AISituation& situation, SceneObject& enemyObject, Vec3& out)
{
    // The whole ring at the open approach's fighting distance: the point nearest on foot from
    // which the enemy shows, else the nearest one that can be reached at all.
    const Vec3 enemyAt = situation.EnemyPosition;
    const Vec3 me = m_Transform->position();
    // Never smaller than MinEnemy, or the distance test below would turn down points lying exactly
    // on the ring.
    const float radius = std::max(CharacterDistances.MaxWalkingFight, CharacterDistances.MinEnemy);
    NavMesh& mesh = NavMesh::get();
    float bestSeen = UNLIMITED;
    float bestReached = UNLIMITED;
    Vec3 reached(0.0f);
    for (int i = 0; i < RING_POINTS; ++i)
    {
        const float a = 2.0f * math::PI * static_cast<float>(i) / static_cast<float>(RING_POINTS);
        Vec3 m(0.0f);
        // Sampling can shift a point toward the enemy, so its distance is checked again on the
        // mesh point itself.
        if (!mesh.samplePosition(enemyAt + Vec3(std::sin(a), 0.0f, std::cos(a)) * radius, m, 1.0f, ALL_AREAS) ||
            math::sqrLength(m - enemyAt) < CharacterDistances.MinEnemy * CharacterDistances.MinEnemy ||
            mesh.calculatePath(me, m, ALL_AREAS, _path, APPROACH_PATH_CORNERS) != PathStatus::Complete ||
            isPositionTooCloseToFriends(m))
        {
            continue;
        }
        const float length =
            pathLength(_path, std::min(_path.corners.size(), static_cast<size_t>(APPROACH_PATH_CORNERS)));
        // Comparing lengths first saves the sight rays for points that could not win anyway.
        if (length < bestSeen && isInSight(m, enemyObject, UNLIMITED))
        {
            bestSeen = length;
            out = m;
        }
        else if (length < bestReached)
        {
            bestReached = length;
            reached = m;
        }
    }
    // A point with a view wins even over a shorter walk: one seen from 12 m along the path beats a
    // blind one at 6 m.
    if (bestSeen < UNLIMITED)
    {
        return true;
    }
    out = reached;
    return bestReached < UNLIMITED;
}

void AIController::updateApproachFree(AISituation& situation, NavAgent& agent)
{
    situation.TargetCover = nullptr;
    // Staying put is the answer whenever there is no enemy or no usable path.
    situation.TargetPosition = situation.CurrentPosition;
    SceneObject* enemyObject = _enemy.get();
    if (!enemyObject)
    {
        return;
    }
    agent.calculatePath(situation.EnemyPosition, _path);
    const size_t n = std::min(_path.corners.size(), static_cast<size_t>(APPROACH_PATH_CORNERS));
    if (n < 2)
    {
        return;
    }
    const auto& c = _path.corners;
    Vec3 a = c[0];
    Vec3 b = c[1];
    float remaining = glm::length(situation.EnemyPosition - m_Transform->position());
    float t = 1.0f;
    size_t k = 0;
    // Walk along the path until the rest of the way is about MaxWalkingFight.
    while (remaining > CharacterDistances.MaxWalkingFight)
    {
        // On a straight path of two 10 m legs with MaxWalkingFight at 7, the first leg is shorter
        // than the 13 m needed and is used up; the second needs 3 m more, so t becomes 0.3.
        const float seg = glm::length(a - b);
        const float need = remaining - CharacterDistances.MaxWalkingFight;
        if (seg >= need)
        {
            t = need / seg;
            break;
        }
        // The path ran out first. a and b still hold its last leg, and t = 1 starts the search at
        // the end of it.
        if (k + 2 >= n)
        {
            k = 0;
            t = 1.0f;
            break;
        }
        ++k;
        a = c[k];
        b = c[k + 1];
        remaining -= seg;
        t = 1.0f;
    }
    // Then look for the first point of that segment from which the enemy can be shot. Every pass
    // tests the same segment; only k advances, bounding the passes by the corners read.
    for (;;)
    {
        ++k;
        if (k >= n)
        {
            situation.TargetPosition = m_Transform->position();
            return;
        }
        // Starting from t = 0.3 this tries 0.3, 0.5, 0.7 and 0.9, and the end b is tested
        // separately below. Testing before the loop condition lets a start at t = 1 be tried as
        // well.
        do
        {
            const Vec3 point = a + (b - a) * t;
            if (isInSight(point, *enemyObject, UNLIMITED))
            {
                situation.TargetPosition = point;
                return;
            }
            t += 0.2f;
        } while (t < 1.0f);
        if (isInSight(b, *enemyObject, UNLIMITED))
        {
            situation.TargetPosition = b;
            return;
        }
        // Later passes begin at a, covering the part of the leg before the first starting point.
        t = 0.0f;
    }
}

void AIController::updateRetreat(AISituation& situation, NavAgent& agent)
{
    situation.TargetCover = nullptr;
    situation.TargetPosition = situation.CurrentPosition;
    const Vec3 away = math::normalized(m_Transform->position() - situation.EnemyPosition);
    // Tries points on the line from the enemy through the soldier, one metre further out each
    // time: with MinRetreat at 10, from 10 m to 29 m. The first with a path is taken; if none has
    // one, the soldier stays where it is.
    for (int i = 0; i < 20; ++i)
    {
        const Vec3 p = situation.EnemyPosition + away * (CharacterDistances.MinRetreat + static_cast<float>(i));
        if (agent.calculatePath(p, _path))
        {
            situation.TargetPosition = p;
            return;
        }
    }
}
} // namespace game
