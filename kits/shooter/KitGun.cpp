/*
 * Runs a gun's ammunition, cooldown and reload timers, and turns each accepted fire call into one
 * scattered, traced shot. The timers only count down in onUpdate, and canFire reads them, so a gun
 * that isn't updated stays blocked after a shot or a timed reload. The ray stored by setAim serves
 * aimRay alone; fire takes its own origin and direction.
 */
#include "kits/shooter/KitGun.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/ShotReports.h"

#include <algorithm>
#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(KitGun)

void KitGun::describe(TypeBuilder<KitGun>& t)
{
    t.field("clipSize", &KitGun::clipSize, Range{1, 1000})
        .field("rounds", &KitGun::rounds, Range{0, 1000})
        .field("reloadTime", &KitGun::reloadTime, Range{0, 60})
        .field("fireRate", &KitGun::fireRate, Range{0.1, 100})
        .field("damage", &KitGun::damage, Range{0, 1000000})
        .field("spread", &KitGun::spread, Range{0, 90})
        .field("preciseSpread", &KitGun::preciseSpread, Range{0, 90})
        .field("range", &KitGun::range, Range{0.1, 10000})
        .field("recoil", &KitGun::recoil, Range{0, 100})
        .field("muzzleLength", &KitGun::muzzleLength, Range{0, 10})
        .field("gripPoint", &KitGun::gripPoint)
        .field("supportPoint", &KitGun::supportPoint)
        .field("makeVisuals", &KitGun::makeVisuals)
        .field("flashColor", &KitGun::flashColor)
        .field("impactColor", &KitGun::impactColor)
        .field("tracerColor", &KitGun::tracerColor)
        .field("shotSound", &KitGun::shotSound)
        .field("impactSound", &KitGun::impactSound)
        .method("startReload", &KitGun::startReload);
}

namespace
{
// A direction scattered uniformly inside a cone of the given half-angle.
Vec3 scatter(const Vec3& dir, float degrees)
{
    if (degrees <= 0.0f)
    {
        return dir;
    }
    // The disc lies one unit ahead, so its radius is the tangent of the half-angle: at 45 degrees
    // it is 1, and a rim point (1, 0, 1) leans exactly 45 degrees off dir.
    const Vec2 disc = Random::insideUnitCircle() * std::tan(degrees * math::DEG2RAD);
    const Quat frame = math::lookRotation(dir);
    return math::normalized(frame * Vec3(disc.x, disc.y, 1.0f));
}
} // namespace

void KitGun::onCreate()
{
    // clipSize is raised to 1 first, because the clamp below needs an upper bound that isn't under
    // 0.
    clipSize = std::max(clipSize, 1);
    rounds = std::clamp(rounds, 0, clipSize);
    _aimOrigin = muzzlePosition();
    _aimDirection = transform().forward();
    if (makeVisuals)
    {
        buildVisuals();
    }
}

void KitGun::onUpdate()
{
    const float dt = Time::deltaTime();
    // Time left over within a frame is dropped, so shots fall on whole frames: a 0.1 s cooldown at
    // 0.04 s per frame ends after three frames, 0.12 s.
    _cooldown = std::max(0.0f, _cooldown - dt);
    if (_reloadLeft > 0.0f)
    {
        _reloadLeft -= dt;
        if (_reloadLeft <= 0.0f)
        {
            _reloadLeft = 0.0f;
            // The clip fills only when the timer runs out; until then rounds keeps its old count.
            rounds = clipSize;
        }
    }
    if (_flashLeft > 0.0f)
    {
        _flashLeft -= dt;
        if (_flashLeft <= 0.0f)
        {
            if (SceneObject* f = _flash.get())
            {
                f->setActive(false);
            }
        }
    }
}

float KitGun::reloadProgress() const
{
    if (!isReloading() || reloadTime <= 0.0f)
    {
        return 1.0f;
    }
    // With reloadTime 2 and 0.5 s left this gives 0.75. The clamp matters if reloadTime is
    // shortened during a reload, which would make the result negative.
    return std::clamp(1.0f - _reloadLeft / reloadTime, 0.0f, 1.0f);
}

bool KitGun::startReload()
{
    if (isReloading() || rounds >= clipSize)
    {
        return false;
    }
    if (reloadTime <= 0.0f)
    {
        rounds = clipSize;
        return true;
    }
    _reloadLeft = reloadTime;
    return true;
}

bool KitGun::aimRay(RaycastHit& hit) const { return trace(_aimOrigin, _aimDirection, 0.0f, hit); }

bool KitGun::canFire() const { return rounds > 0 && !isReloading() && _cooldown <= 0.0f; }

Vec3 KitGun::muzzlePosition() const { return transform().position() + transform().forward() * muzzleLength; }

void KitGun::setAim(const Vec3& origin, const Vec3& direction)
{
    _aimOrigin = origin;
    const Vec3 d = math::normalized(direction);
    _aimDirection = d == Vec3(0.0f) ? transform().forward() : d;
}

bool KitGun::fire(const Vec3& origin, const Vec3& direction, float minDistance, bool precise)
{
    const Vec3 aimed = math::normalized(direction);
    // Refusals come before any state changes, so a failed call costs no round and starts no
    // cooldown.
    if (!canFire() || aimed == Vec3(0.0f))
    {
        return false;
    }
    --rounds;
    _cooldown = fireRate > 0.0f ? 1.0f / fireRate : 0.0f;
    const Vec3 dir = scatter(aimed, precise ? preciseSpread : spread);
    Shot shot{origin, origin + dir * range, {}};
    RaycastHit hit;
    if (trace(origin, dir, minDistance, hit))
    {
        shot.to = hit.point;
        // A hit without an object still ends the shot at its point, but shot.hit stays empty and
        // the impact and delivery below are skipped.
        shot.hit = hit.object() ? hit.object()->ref() : ObjectRef();
    }
    _lastShot = shot;
    ++_shots;
    showFlash();
    playShot();
    spawnTracer(shot.to);
    if (shot.hit)
    {
        spawnImpact(hit.point, hit.normal, hit.rigidBody || hit.object()->getComponentInParent<CombatCharacter>(true));
        deliver(hit, dir);
    }
    reportShot(shot);
    return true;
}

void KitGun::reportShot(const Shot& shot) const
{
    // Misses are reported too, with an empty hit; without a ShotReports system the shot goes
    // unreported.
    if (const ShotReports* reports = world().findSystem<ShotReports>())
    {
        reports->report({shot.from, shot.to, holder()->ref(), shot.hit});
    }
}
} // namespace bt
