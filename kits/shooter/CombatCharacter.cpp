#include "kits/shooter/CombatCharacter.h"

#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "kits/shooter/CharacterRegistry.h"
#include "kits/shooter/KitGun.h"

#include <algorithm>
#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(CombatCharacter)

void CombatCharacter::describe(TypeBuilder<CombatCharacter>& t)
{
    t.field("side", &CombatCharacter::side)
        .onePerObject()
        .field("move", &CombatCharacter::move)
        .field("cover", &CombatCharacter::coverSettings)
        .field("aim", &CombatCharacter::aim)
        .field("weapons", &CombatCharacter::weapons)
        .field("startWeapon", &CombatCharacter::startWeapon)
        .field("figure", &CombatCharacter::figure)
        .field("makeFigure", &CombatCharacter::makeFigure)
        .field("figureColor", &CombatCharacter::figureColor)
        .field("thighMesh", &CombatCharacter::thighMesh)
        .field("shinMesh", &CombatCharacter::shinMesh)
        .field("torsoMesh", &CombatCharacter::torsoMesh)
        .field("headMesh", &CombatCharacter::headMesh)
        .field("upperArmMesh", &CombatCharacter::upperArmMesh)
        .field("forearmMesh", &CombatCharacter::forearmMesh)
        .method(ON_DEAD_MESSAGE, &CombatCharacter::OnDead)
        .method(ON_HIT_MESSAGE, &CombatCharacter::OnHit);
}

namespace
{
// `dir` tilted up by `degrees` in its own vertical plane (a straight-up direction stays).
Vec3 raised(const Vec3& dir, float degrees)
{
    const Vec3 upPart = math::normalized(math::up() - dir * glm::dot(math::up(), dir));
    if (upPart == Vec3(0.0f) || degrees == 0.0f)
    {
        return dir;
    }
    const float a = degrees * math::DEG2RAD;
    return math::normalized(dir * std::cos(a) + upPart * std::sin(a));
}
} // namespace

// ---- lifecycle ---------------------------------------------------------------------------------

void CombatCharacter::onCreate()
{
    _height = move.standingHeight;
    _yaw = transform().eulerAngles().y;
    _gunDirection = transform().forward();
    collectGuns();
    setupBody();
    buildFigure();
    _weapon = std::clamp(startWeapon, 0, weaponCount());
    showHeldGun();
}

void CombatCharacter::onEnable() { world().system<CharacterRegistry>(); }

void CombatCharacter::onDisable()
{
    if (CharacterRegistry* r = world().findSystem<CharacterRegistry>())
    {
        r->remove(object());
    }
}

void CombatCharacter::onDestroy() { onDisable(); }

void CombatCharacter::onUpdate()
{
    const float dt = Time::deltaTime();
    if (_vaulting || _knockedDown)
    {
        clearIntents(); // the vault (or the fall) carries the body; nothing else acts meanwhile
        return;
    }
    const bool carried = _alive && bodyIsKinematic();
    if (carried != _carried)
    {
        // Seated in a car the gun goes away with the body; it comes back on getting out.
        _carried = carried;
        showHeldGun();
    }
    if (!_alive || carried)
    {
        // Dead, or carried (seated in a car): nothing to act on, and nothing carries over.
        standDown();
        _gunRaise = 0.0f;
        if (_alive)
        {
            poseLimbs(dt); // empty hands in the seat
        }
        return;
    }
    // Whoever turned the object last (a car seat, a designer, a teleport) sets the heading.
    _yaw = transform().eulerAngles().y;
    updateGround();
    updateWeapon(dt);
    _intendingToAim = gun() && (_in.zoom || _in.fire || _in.cornerPeek);
    _zoomed = gun() && (_in.zoom || _in.cornerPeek);
    updateCover();
    updateJump();
    if (_vaulting)
    {
        clearIntents();
        return;
    }
    updateAimState(dt);
    updateHeight(dt);
    updateMovement(dt);
    updateFacing(dt);
    updateGun(dt);
    poseLimbs(dt);
    clearIntents();
}

void CombatCharacter::clearIntents()
{
    _in = {};
    _fireFrom.reset();
}

void CombatCharacter::standDown()
{
    clearIntents();
    _moving = false;
    _zoomed = _aiming = _intendingToAim = _precise = false;
    leaveCover();
}

void CombatCharacter::OnDead()
{
    if (!_alive)
    {
        return;
    }
    _alive = false;
    standDown();
    onDisable(); // out of the registry: nobody aims at a corpse
    // The body stays where it fell.
    holdBody(true);
    if (SceneObject* f = figure.get())
    {
        _figureUpright = f->transform().localRotation();
    }
    if (KitGun* g = gun(); g && &g->object() != &object() && !transform().isChildOf(g->transform()))
    {
        g->object().setActive(false); // the gun goes with the hands that held it
    }
    if (!goLimp())
    {
        _falling = startRoutine(fall());
    }
}

void CombatCharacter::OnHit(const HitRecord& hit)
{
    if (hit.normal != Vec3(0.0f))
    {
        _lastHitPush = -math::normalized(hit.normal);
    }
}

void CombatCharacter::revive()
{
    if (_alive)
    {
        return;
    }
    stopRoutine(_falling);
    stiffen();
    _knockedDown = false;
    _alive = true;
    _crouching = false;
    _height = move.standingHeight;
    _velocity = Vec3(0.0f);
    if (SceneObject* f = figure.get())
    {
        f->transform().setLocalRotation(_figureUpright);
    }
    holdBody(false);
    showHeldGun();
    if (isActiveAndEnabled())
    {
        world().system<CharacterRegistry>().refreshNow();
    }
}

Routine CombatCharacter::fall()
{
    SceneObject* f = figure.get();
    if (!f)
    {
        co_return;
    }
    ObjectRef body = f->ref();
    const Quat upright = f->transform().localRotation();
    const Quat lying = upright * math::angleAxis(-90.0f, math::right());
    const float duration = 0.6f;
    for (float t = 0.0f; t < duration; t += Time::deltaTime())
    {
        if (!body)
        {
            co_return;
        }
        const float k = t / duration;
        body->transform().setLocalRotation(math::slerp(upright, lying, k * k));
        co_await nextFrame();
    }
    if (body)
    {
        body->transform().setLocalRotation(lying);
    }
}

// ---- commands and intents ----------------------------------------------------------------------

void CombatCharacter::setLookTarget(const Vec3& target)
{
    _lookTarget = target;
    _hasLookTarget = true;
}

void CombatCharacter::setFireTarget(const Vec3& target)
{
    _fireTarget = target;
    _hasFireTarget = true;
}

void CombatCharacter::fireFrom(const Vec3& origin) { _fireFrom = origin; }

bool CombatCharacter::startReloading()
{
    KitGun* g = gun();
    return _alive && g && !isChangingWeapon() && g->startReload();
}

void CombatCharacter::placeAt(const Vec3& p)
{
    transform().setPosition(p);
    _velocity = Vec3(0.0f);
    if (RigidBody* b = _body.get(); b && !b->isKinematic())
    {
        b->setVelocity(Vec3(0.0f));
    }
}

void CombatCharacter::inputWeapon(int slot) { _in.weapon = slot; }

void CombatCharacter::inputFace(int direction) { _in.face = direction < 0 ? -1 : (direction > 0 ? 1 : 0); }

void CombatCharacter::inputMovement(const Vec3& direction, float strength)
{
    _in.move = math::normalized(Vec3(direction.x, 0.0f, direction.z));
    _in.strength = _in.move == Vec3(0.0f) ? 0.0f : std::clamp(strength, 0.0f, 1.0f);
}

// ---- weapons -------------------------------------------------------------------------------------

KitGun* CombatCharacter::gun() const
{
    if (_weapon <= 0 || _weapon > weaponCount())
    {
        return nullptr;
    }
    return _guns[static_cast<size_t>(_weapon - 1)].get();
}

bool CombatCharacter::isGunReady() const
{
    const KitGun* g = gun();
    return _alive && g && !isChangingWeapon() && !g->isReloading();
}

void CombatCharacter::collectGuns()
{
    _guns.clear();
    for (const Ref<KitGun>& g : weapons)
    {
        if (g)
        {
            _guns.push_back(g);
        }
    }
    if (_guns.empty() && weapons.empty())
    {
        for (KitGun* g : object().getComponentsInChildren<KitGun>(true))
        {
            _guns.emplace_back(g);
        }
    }
}

void CombatCharacter::updateWeapon(float dt)
{
    if (_in.weapon >= 0)
    {
        const int slot = std::clamp(_in.weapon, 0, weaponCount());
        // Weapons are only swapped standing on firm ground.
        if (slot != _weapon && _grounded)
        {
            _weapon = slot;
            _changeTimer = aim.weaponChangeTime;
            showHeldGun();
        }
    }
    _changeTimer = std::max(0.0f, _changeTimer - dt);
}

void CombatCharacter::showHeldGun()
{
    for (size_t i = 0; i < _guns.size(); ++i)
    {
        KitGun* g = _guns[i].get();
        // A gun sitting on the character's own object is never switched: that would switch us off.
        if (g && &g->object() != &object() && !transform().isChildOf(g->transform()))
        {
            g->object().setActive(static_cast<int>(i) + 1 == _weapon && !_carried);
        }
    }
}

// ---- aiming and firing ----------------------------------------------------------------------------

void CombatCharacter::updateAimState(float dt)
{
    // Behind a tall wall the gun only comes up at a corner or when turning round to aim back.
    const bool blocked = isInTallCover() && !_cornerAiming && !_aimingBack;
    const bool raising = _intendingToAim && !isChangingWeapon() && !blocked;
    _aimTime = raising ? _aimTime + dt : 0.0f;
    _aiming = raising && _aimTime >= aim.raiseTime;
    // The gun comes up over the raise time and goes down again as fast; it is fully up once aiming.
    const float step = dt / std::max(aim.raiseTime, 1e-3f);
    _gunRaise = _aiming ? 1.0f : std::clamp(_gunRaise + (raising ? step : -step), 0.0f, 1.0f);
    _precise = _aiming && _zoomed && !_moving && _aimTime >= aim.raiseTime + aim.preciseTime;
}

Vec3 CombatCharacter::position() const { return transform().position(); }

Quat CombatCharacter::pivotRotation() const { return math::fromEuler(0.0f, _yaw, 0.0f); }

Vec3 CombatCharacter::gunOrigin() const
{
    if (const KitGun* g = gun())
    {
        return g->muzzlePosition();
    }
    return position() + math::up() * (_height * 0.75f);
}

Vec3 CombatCharacter::gunTargetDirection() const
{
    if (!_hasFireTarget)
    {
        return pivotRotation() * math::forward();
    }
    const Vec3 d = math::normalized(_fireTarget - gunOrigin());
    return d == Vec3(0.0f) ? pivotRotation() * math::forward() : d;
}

void CombatCharacter::updateGun(float dt)
{
    _recoil = std::max(0.0f, _recoil - aim.recoilRecovery * dt);
    KitGun* g = gun();
    if (!g)
    {
        _gunDirection = gunTargetDirection();
        return;
    }
    const Quat current = math::lookRotation(_gunDirection);
    const Quat wanted = math::lookRotation(gunTargetDirection());
    const Vec3 swung = math::rotateTowards(current, wanted, aim.gunTurnSpeed * dt) * math::forward();
    _gunDirection = raised(swung, _recoil * aim.maxRecoilAngle);
    if (&g->object() != &object())
    {
        // Raised, the gun sits at the right shoulder pointing along the aim, and each shot kicks it
        // back a little; lowered, it is carried across the body in both hands, muzzle low and to
        // the left. In between it swings from one to the other.
        const Quat body = pivotRotation();
        const Vec3 aimed =
            math::up() * (_height * 0.72f) + body * Vec3(0.22f, 0.0f, 0.25f) - _gunDirection * (0.05f * _recoil);
        const Vec3 carried = math::up() * (_height * 0.66f) + body * Vec3(0.1f, 0.0f, 0.28f);
        const Quat aimedTurn = math::lookRotation(_gunDirection);
        const Quat carriedTurn = math::lookRotation(body * Vec3(-0.55f, -0.35f, 1.0f));
        const bool up = _gunRaise >= 1.0f;
        g->transform().setPosition(position() + (up ? aimed : math::lerp(carried, aimed, _gunRaise)));
        g->transform().setRotation(up ? aimedTurn : math::slerp(carriedTurn, aimedTurn, _gunRaise));
    }
    g->setAim(g->muzzlePosition(), _gunDirection);
    if (_in.fire && _aiming && isGunReady())
    {
        if (g->loadedRounds() <= 0)
        {
            g->startReload(); // an empty clip reloads by itself when the trigger is pulled
        }
        else if (g->canFire())
        {
            shoot(*g);
        }
    }
}

void CombatCharacter::shoot(KitGun& g)
{
    Vec3 origin = g.muzzlePosition();
    Vec3 dir = _gunDirection;
    float minDistance = 0.0f;
    if (_fireFrom && _hasFireTarget)
    {
        // Traced from the camera so the crosshair tells the truth; whatever lies between the
        // camera and the gun is behind the shooter and does not stop the bullet.
        const Vec3 fromCamera = math::normalized(_fireTarget - *_fireFrom);
        if (fromCamera != Vec3(0.0f))
        {
            origin = *_fireFrom;
            dir = raised(fromCamera, _recoil * aim.maxRecoilAngle);
            minDistance = std::max(0.0f, glm::dot(g.muzzlePosition() - origin, dir));
        }
    }
    if (g.fire(origin, dir, minDistance, _precise))
    {
        _recoil = std::min(1.0f, _recoil + g.recoil);
    }
}
} // namespace bt
