// How a combat character takes, holds and leaves cover, slides along it, and peeks at corners.
#include "kits/shooter/CombatCharacter.h"

#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bt
{
namespace
{
constexpr float PUSH_OUT_TIME = 0.3f;
// How squarely a walk must push into a wall to take it as cover: within about 30 degrees.
constexpr float WALK_INTO_COVER = 0.86f;

float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
} // namespace

float CombatCharacter::alongCover(const CoverObject& c, const Vec3& p) const
{
    const Vec3 mid = (c.leftCorner(0.0f) + c.rightCorner(0.0f)) * 0.5f;
    return glm::dot(Vec3(p.x, 0.0f, p.z) - mid, c.right());
}

void CombatCharacter::updateCover()
{
    CoverObject* c = _cover.get();
    if (c && !c->isActiveAndEnabled())
    {
        leaveCover();
        c = nullptr;
    }
    forgetDeclinedCover();
    if (!c)
    {
        if (!_grounded || _in.leaveCover || !tryTakeCover())
        {
            leaveCover();
            return;
        }
        c = _cover.get();
    }
    else if (!_in.keepCover)
    {
        const bool pullingAway = _in.strength > 0.0f && glm::dot(_in.move, -c->forward()) > 0.7f;
        if (_in.leaveCover || pullingAway)
        {
            declineCover();
            return;
        }
    }
    // Past an end joined to another cover: that cover takes over.
    const float s = alongCover(*c, position());
    CoverObject* next = nullptr;
    if (s < -c->halfWidth())
    {
        next = _leftAdjacent.get();
    }
    else if (s > c->halfWidth())
    {
        next = _rightAdjacent.get();
    }
    if (next && next->isInFront(position(), false))
    {
        enterCover(*next);
        c = next;
    }
    else if (_peekSide == 0 && !c->isInFront(position(), false))
    {
        leaveCover(); // pushed or slid off its face
        return;
    }
    findAdjacentCovers();
    updateCornerState();
}

void CombatCharacter::declineCover()
{
    _declined = _cover;
    leaveCover();
}

void CombatCharacter::forgetDeclinedCover()
{
    // A cover the character chose to leave is not taken again just by standing next to it; once
    // out of its reach it counts like any other.
    const CoverObject* d = _declined.get();
    if (d && flatDistance(d->closestPointOnFace(position()), position()) > move.radius + coverSettings.enterDistance)
    {
        _declined.reset();
    }
}

bool CombatCharacter::tryTakeCover()
{
    CoverObject* c = findCoverToTake();
    if (!c)
    {
        return false;
    }
    enterCover(*c);
    return true;
}

CoverObject* CombatCharacter::findCoverToTake() const
{
    const Vec3 p = position();
    const float reach = move.radius + coverSettings.enterDistance;
    const bool asked = _in.takeCover || _in.keepCover;
    const bool moving = _in.strength > 0.0f;
    CoverObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Ref<CoverObject>& ref : CoverObject::all())
    {
        CoverObject* c = ref.get();
        if (!c || &c->world() != &world() || !c->isActiveAndEnabled())
        {
            continue;
        }
        // Only walls standing at the character's own level.
        if (c->bottom() > p.y + 0.5f || c->top() < p.y + 0.5f)
        {
            continue;
        }
        const float d = flatDistance(c->closestPointOnFace(p), p);
        if (d > reach || d >= bestDistance || !c->isInFront(p, true))
        {
            continue;
        }
        // Asked for, pushing straight into the wall, or standing still beside it (unless just
        // left). Walking past does not stick, even brushing the wall diagonally on the way.
        const bool walksInto = moving && glm::dot(_in.move, c->forward()) >= WALK_INTO_COVER;
        const bool standsBy = !moving && _declined.get() != c;
        if (!asked && !walksInto && !standsBy)
        {
            continue;
        }
        best = c;
        bestDistance = d;
    }
    return best;
}

void CombatCharacter::enterCover(CoverObject& c)
{
    const bool first = !_cover;
    _cover = Ref<CoverObject>(&c);
    _tallCover = isTall(c);
    if (first)
    {
        // Face the end of the wall the body was already turned toward.
        const Vec3 facing = pivotRotation() * math::forward();
        const float towardRight = _in.strength > 0.0f ? glm::dot(_in.move, c.right()) : glm::dot(facing, c.right());
        _coverDirection = towardRight < 0.0f ? -1 : 1;
    }
}

void CombatCharacter::leaveCover()
{
    _cover.reset();
    _leftAdjacent.reset();
    _rightAdjacent.reset();
    _tallCover = false;
    _nearLeft = _nearRight = false;
    _aimingBack = false;
    _cornerAiming = false;
    _peekSide = 0;
    _pushOutTime = 0.0f;
}

void CombatCharacter::findAdjacentCovers()
{
    const CoverObject* c = _cover.get();
    _leftAdjacent.reset();
    _rightAdjacent.reset();
    if (!c)
    {
        return;
    }
    const Vec3 myLeft = c->leftCorner(0.0f);
    const Vec3 myRight = c->rightCorner(0.0f);
    float bestLeft = coverSettings.adjacentDistance;
    float bestRight = coverSettings.adjacentDistance;
    for (const Ref<CoverObject>& ref : CoverObject::all())
    {
        CoverObject* o = ref.get();
        if (!o || o == c || &o->world() != &world() || !o->isActiveAndEnabled() ||
            glm::dot(o->forward(), c->forward()) < 0.5f)
        {
            continue;
        }
        const Vec3 a = o->leftCorner(0.0f);
        const Vec3 b = o->rightCorner(0.0f);
        const float toLeft = std::min(flatDistance(a, myLeft), flatDistance(b, myLeft));
        const float toRight = std::min(flatDistance(a, myRight), flatDistance(b, myRight));
        if (toLeft <= bestLeft)
        {
            bestLeft = toLeft;
            _leftAdjacent = ref;
        }
        if (toRight <= bestRight)
        {
            bestRight = toRight;
            _rightAdjacent = ref;
        }
    }
}

void CombatCharacter::updateCornerState()
{
    const CoverObject& c = *_cover;
    const float s = alongCover(c, position());
    const float w = c.halfWidth();
    const float trigger = coverSettings.cornerAimTriggerDistance;
    // A corner joined to another cover is no corner to look round.
    _nearLeft = !_leftAdjacent && s + w <= trigger;
    _nearRight = !_rightAdjacent && w - s <= trigger;
    if (_in.face != 0)
    {
        _coverDirection = _in.face;
    }
    if (_in.cornerPeek && (_nearLeft || _nearRight))
    {
        // Forced peek: round the nearer free corner, turning to it.
        _coverDirection = _nearLeft && (!_nearRight || s < 0.0f) ? -1 : 1;
    }
    _aimingBack = _intendingToAim && !_in.cornerPeek && _hasLookTarget &&
                  glm::dot(_lookTarget - position(), c.forward()) < 0.0f;
    int peek = 0;
    if (_intendingToAim && !_aimingBack)
    {
        peek = canPeekLeftCorner() ? -1 : (canPeekRightCorner() ? 1 : 0);
    }
    _cornerAiming = peek != 0;
    if (peek != 0)
    {
        _peekSide = peek;
    }
    else if (std::abs(s) <= w + 0.05f)
    {
        _peekSide = 0; // back behind the wall
    }
}

Vec3 CombatCharacter::coverVelocity(float dt)
{
    const CoverObject& c = *_cover;
    const Vec3 fwd = c.forward();
    const Vec3 right = c.right();
    const float s = alongCover(c, position());
    const float w = c.halfWidth();
    const float speed = move.coverSpeed;
    const float lateralInput = glm::dot(_in.move, right) * _in.strength;
    if (!_cornerAiming && std::abs(lateralInput) > 0.1f)
    {
        _coverDirection = lateralInput < 0.0f ? -1 : 1;
    }

    float target = s;
    if (_cornerAiming)
    {
        target = static_cast<float>(_peekSide) * (w + coverSettings.peekDistance);
    }
    else
    {
        const float lo = _leftAdjacent ? -std::numeric_limits<float>::max() : -w;
        const float hi = _rightAdjacent ? std::numeric_limits<float>::max() : w;
        const bool offLeft = s <= lo + 0.01f && lateralInput < -0.1f;
        const bool offRight = s >= hi - 0.01f && lateralInput > 0.1f;
        // Pushing on past a free end for a moment steps out of cover; the pause lets a player
        // stop at the corner without walking round it.
        _pushOutTime = (offLeft || offRight) && !_in.keepCover ? _pushOutTime + dt : 0.0f;
        if (_pushOutTime > PUSH_OUT_TIME)
        {
            const Vec3 free = _in.move * (move.walkSpeed * _in.strength);
            declineCover();
            return free;
        }
        target = std::clamp(s + lateralInput * speed * dt, lo, hi);
        if (std::abs(s) > w && !_leftAdjacent && !_rightAdjacent)
        {
            // Coming back from a peek: return behind the wall.
            target = std::clamp(s, -w, w);
        }
    }
    const float step = dt > 0.0f ? dt : 1.0f;
    const float lateralSpeed = _peekSide != 0 ? speed * 2.0f : speed;
    const float lateral = std::clamp((target - s) / step, -lateralSpeed, lateralSpeed);

    // Keep the back a small gap from the face.
    const Vec3 mid = (c.leftCorner(position().y) + c.rightCorner(position().y)) * 0.5f;
    const float depth = glm::dot(mid - position(), fwd);
    const float wanted = move.radius + coverSettings.wallGap;
    const float toWall = std::clamp((depth - wanted) / step, -speed * 2.0f, speed * 2.0f);
    return right * lateral + fwd * toWall;
}
} // namespace bt
