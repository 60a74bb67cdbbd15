/*
 * Drives an orbit camera in one late-update pass: input turns the orbit, the pivot glides after
 * the character, a ray pulls the wanted position in front of walls, the keep-out step lifts it
 * over the body, and the view tips down to the head. Look and fire targets follow the aim from
 * before that tip, which _untipped carries to the aiming and crosshair code. The stance blend then
 * shapes the next frame. The order matters: the keep-out step reads the wall the ray found, and
 * the pivot step compares the cover state stored by the previous blend.
 */
#include "game/cameras/ThirdPersonCamera.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Queries.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Overlay.h"
#include "game/cameras/CameraStanceRules.h"
#include "game/vehicles/CharacterHealth.h"
#include "kits/input/InputKit.h"
#include "kits/shooter/CharacterRegistry.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/KitGun.h"
#include "kits/shooter/OnFootController.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
using bt::math::lerp;

// A per-frame angle step taken the short way round: (-180, 180].
float shortStep(float degrees) { return bt::math::deltaAngle(0.0f, degrees); }

constexpr float CEILING_GAP = 0.1f; // how far beneath a ceiling the climb over the head stops
} // namespace

BT_REGISTER_COMPONENT(ThirdPersonCamera)

void ThirdPersonCamera::describe(bt::TypeBuilder<ThirdPersonCamera>& t)
{
    t.field("Target", &ThirdPersonCamera::Target)
        .field("HorizontalRotateSpeed", &ThirdPersonCamera::HorizontalRotateSpeed)
        .field("VerticalRotateSpeed", &ThirdPersonCamera::VerticalRotateSpeed)
        .field("IsCrosshairEnabled", &ThirdPersonCamera::IsCrosshairEnabled)
        .field("Crosshair", &ThirdPersonCamera::Crosshair)
        .field("CrosshairSize", &ThirdPersonCamera::CrosshairSize)
        .field("States", &ThirdPersonCamera::States)
        .field("Horizontal", &ThirdPersonCamera::Horizontal)
        .field("Vertical", &ThirdPersonCamera::Vertical)
        .field("angleLimitDown", &ThirdPersonCamera::angleLimitDown)
        .field("angleLimitUp", &ThirdPersonCamera::angleLimitUp)
        .field("AutoAimPrecision", &ThirdPersonCamera::AutoAimPrecision)
        .field("AutoAimDistance", &ThirdPersonCamera::AutoAimDistance)
        .field("dontClipTag", &ThirdPersonCamera::dontClipTag)
        .field("headPosition", &ThirdPersonCamera::headPosition)
        .field("wallKeepOut", &ThirdPersonCamera::wallKeepOut)
        .field("HitMarkerTime", &ThirdPersonCamera::HitMarkerTime)
        .field("HitMarkerColor", &ThirdPersonCamera::HitMarkerColor)
        .field("HitSound", &ThirdPersonCamera::HitSound);
}

void ThirdPersonCamera::onCreate() { _offset = States.standing.Offset; }

void ThirdPersonCamera::onStart() { m_RayHitComparer = RayHitComparer{}; }

// Switched on again (back from a car): behind the character at once, not swooping from afar.
void ThirdPersonCamera::onEnable() { _snap = true; }

// A figure hidden because the camera was inside it would otherwise stay invisible once the camera
// is off.
void ThirdPersonCamera::onDisable() { _hiddenFigure.show(); }

// Takes effect in the next late update, where look input is still added and Vertical is held to
// its limits before the jump.
void ThirdPersonCamera::snapBehind(float headingDegrees)
{
    Horizontal = headingDegrees;
    Vertical = 0.0f;
    _snap = true;
}

// Null when the object has no camera; callers then skip the field of view, fall back on 60 degrees
// or a near plane of 0.1, or leave the crosshair in the middle.
bt::Camera* ThirdPersonCamera::camera() const { return getComponent<bt::Camera>(); }

void ThirdPersonCamera::onLateUpdate()
{
    bt::CombatCharacter* character = Target.get();
    if (!character)
    {
        return;
    }
    turn();
    if (_snap)
    {
        // The first drawn frame already shows the stance's view: no rise from the feet.
        _motorPivotSpeed = 1.0f;
        _motorRotation = bt::Quat(0, 0, 0, 0);
        // A factor of 1 takes the whole preset at once. The call also stores the current cover
        // state, so followPivot sees no change and does not drop the pivot speed to 0.
        blendToStance(*character, 1.0f);
    }
    followPivot(*character);

    const bt::Quat orbit = bt::math::fromEuler(Vertical, Horizontal, 0.0f);
    if (bt::OnFootController* onFoot = character->getComponent<bt::OnFootController>())
    {
        onFoot->setViewForward(orbit * bt::math::forward()); // walk along the orbit, not the turned view
    }
    const bt::Vec3 desired = _motorRotation * _pivot + _motorPosition + orbit * _offset;
    const bt::Vec3 lookPoint = _motorPosition + _pivot + LOOK_DISTANCE * (orbit * bt::math::forward());
    if (_snap)
    {
        // Pulled in from a wall along the view it will have, not the one it had somewhere else.
        transform().setPosition(desired);
        transform().lookAt(lookPoint);
        _snap = false;
    }
    // The inner call runs first and records the wall in _walled, _wallPoint and _wallNormal, which
    // the outer one reads.
    const KeptOut kept = keptOutOfBody(*character, ProtectFromWallClip(desired));
    const bt::Vec3 position = kept.position;
    const bt::Vec3 aim = bt::math::normalized(bt::math::fromEuler(_orientation) * (lookPoint - position));
    const bt::Camera* cam = camera();
    // The margin keeps the head inside the lower edge of the picture instead of right on it.
    const float halfView = (cam ? cam->fieldOfView : 60.0f) * 0.5f - HEAD_MARGIN;
    const BodyVolume body{character->followedPosition(), character->currentHeight(), character->move.radius};
    const bt::Vec3 view = tippedToShow(position, aim, headOf(body), halfView, kept.weight);
    // A zero vector stands for no tip. The cosine test passes over tips under about 0.08 degrees,
    // so rounding does not count as one.
    _untipped = glm::dot(view, aim) < 1.0f - 1e-6f ? aim : bt::Vec3(0.0f);
    transform().setPosition(position);
    transform().lookAt(position + view);

    if (bt::InputKit::getButton("Zoom") || bt::InputKit::getButton("Fire"))
    {
        findTarget(position);
    }
    else
    {
        LookAndFireForward(position);
    }
    // Has to come after followPivot, since it overwrites _wasInCover. At 60 frames a second the
    // factor is 0.1, so a tenth of the remaining difference goes each frame.
    blendToStance(*character, bt::Time::deltaTime() * 6.0f);
    watchShots(*character);
}

void ThirdPersonCamera::watchShots(const bt::CombatCharacter& character)
{
    _hitMarkerLeft = std::max(0.0f, _hitMarkerLeft - bt::Time::deltaTime());
    const bt::KitGun* g = character.gun();
    // Any change in the count means a new shot; several shots since the last frame are handled as
    // one, judged by the latest.
    if (!g || g->shotCount() == _seenShots)
    {
        return;
    }
    _seenShots = g->shotCount();
    const bt::SceneObject* struck = g->lastShot() ? g->lastShot()->hit.get() : nullptr;
    // Something that takes damage was struck: the marker flashes and the player hears it.
    if (struck && struck->getComponentInParent<CharacterHealth>(true))
    {
        _hitMarkerLeft = HitMarkerTime;
        if (HitSound)
        {
            bt::AudioSource* s = getComponent<bt::AudioSource>();
            // The source is added at the first hit that needs it, and is not spatial, so the
            // camera's place does not change the loudness.
            if (!s)
            {
                s = &object().addComponent<bt::AudioSource>();
                s->playOnAwake = false;
                s->spatial = false;
            }
            s->playOneShot(HitSound, 0.8f);
        }
    }
}

void ThirdPersonCamera::drawHitMarker(bt::Vec2 c, float size) const
{
    // Four short marks at the crosshair's corners.
    const float a = hitMarker();
    if (a <= 0.0f)
    {
        return;
    }
    // For a crosshair of 50 pixels the marks sit 27.5 pixels from the centre on each axis and are
    // 8 pixels wide; the floor of 2 pixels keeps them visible on a tiny one.
    const float d = size * 0.55f;
    const float m = std::max(2.0f, size * 0.16f);
    const bt::Color color{HitMarkerColor.r, HitMarkerColor.g, HitMarkerColor.b, HitMarkerColor.a * a};
    for (const bt::Vec2 corner : {bt::Vec2(-d, -d), bt::Vec2(d, -d), bt::Vec2(-d, d), bt::Vec2(d, d)})
    {
        bt::Overlay::rect(bt::Rect{c.x + corner.x - m * 0.5f, c.y + corner.y - m * 0.5f, m, m}, color);
    }
}

void ThirdPersonCamera::turn()
{
    // The time scale, not the frame time: the same turn per frame at any frame rate, none in a pause.
    const float scale = bt::Time::timeScale();
    // A step of 350 degrees becomes -10, so one frame's input turns the orbit by half a circle at
    // most.
    Horizontal += shortStep(bt::InputKit::getAxis("CnMouse X") * HorizontalRotateSpeed * scale);
    Vertical -= shortStep(bt::InputKit::getAxis("CnMouse Y") * VerticalRotateSpeed * scale);
    // std::clamp is undefined when its bounds cross, so the upper one is raised to the lower:
    // limits of 10 and -5 hold Vertical at 10.
    Vertical = std::clamp(Vertical, angleLimitDown, std::max(angleLimitDown, angleLimitUp));
}

void ThirdPersonCamera::followPivot(const bt::CombatCharacter& character)
{
    const float dt = bt::Time::deltaTime();
    _motorPivotSpeed = lerp(_motorPivotSpeed, 1.0f, dt * 5.0f);
    if (character.isInCover() != _wasInCover)
    {
        _motorPivotSpeed = 0.0f; // entering or leaving cover glides instead of jumping
    }
    // The pivot where the character is drawn, so the camera moves as smoothly as the figure does.
    const bt::Vec3 pivot = character.followedPosition();
    // The pivot speed blends from a lagging to a rigid follow: at 60 frames a second, 0 closes
    // about 8 percent of the gap per frame, while 1 lands on the pivot.
    _motorPosition = lerp(_motorPosition, pivot, lerp(dt * 5.0f, 1.0f, _motorPivotSpeed));
    const float turnFactor = bt::math::clamp01(lerp(dt * 3.0f, 1.0f, _motorPivotSpeed));
    // Until the first frame with a character the smoothed rotation is all zeros, which is no
    // rotation at all: blending from it would shrink the pivot, so it starts on the character's.
    const bool unset = glm::dot(_motorRotation, _motorRotation) < 0.5f;
    _motorRotation = turnFactor >= 1.0f || unset
                         ? character.pivotRotation()
                         : bt::math::slerp(_motorRotation, character.pivotRotation(), turnFactor);
}

// While the view is tipped down to the head, this is the aim from before the tip, so the tip does
// not drag the shots toward the ground.
bt::Vec3 ThirdPersonCamera::aimForward() const
{
    return _untipped != bt::Vec3(0.0f) ? _untipped : transform().forward();
}

bool ThirdPersonCamera::stopsCamera(const bt::RaycastHit& hit) const
{
    if (hit.isTrigger)
    {
        return false;
    }
    const bt::Collider* collider = hit.collider.get();
    const bt::RigidBody* body = collider ? collider->attachedRigidBody().get() : nullptr;
    // A collider without a rigid body stops the camera; one with a body does too, unless the body
    // carries dontClipTag.
    return !body || !body->compareTag(dontClipTag);
}

KeptOut ThirdPersonCamera::keptOutOfBody(const bt::CombatCharacter& character, const bt::Vec3& position)
{
    // Only a wall pushes the camera in; the stances' own views keep their distance, and a body
    // lying limp is no upright capsule.
    if (!_walled || wallKeepOut <= 0.0f || !character.isAlive() || character.isKnockedDown())
    {
        // Leaving early still has to bring back a figure hidden in an earlier frame.
        _hiddenFigure.show();
        return {position, 0.0f};
    }
    const BodyVolume body{character.followedPosition(), character.currentHeight(), character.move.radius};
    // Never nearer the body than the near clip plane, where the body would be cut open.
    const bt::Camera* cam = camera();
    const float nearClip = cam ? cam->nearClipPlane : 0.1f;
    // With a radius of 0.35 and a near plane of 0.1 the distance is at least 0.45, however small
    // wallKeepOut is.
    const float keepOut = std::max(wallKeepOut, body.radius + nearClip);
    // The namespace is needed, as the bare name means this method here. The weight rises from 0 at
    // the outer distance to 1 at keepOut.
    KeptOut kept = game::keptOutOfBody(position, body, keepOut, keepOut + KEEP_OUT_EASE);
    if (kept.weight > 0.0f)
    {
        // Pressed to the body it keeps to the wall instead of coming in toward the character: as far
        // back as the wall lets it, so the climb and the tip down stay small.
        const bt::Vec3 hug = _wallPoint + _wallNormal * WALL_HUG;
        // The height comes from the unlifted position, so the second call works out the lift
        // afresh at the new spot instead of adding to the first.
        const bt::Vec3 along = bt::math::lerp(position, bt::Vec3(hug.x, position.y, hug.z), kept.weight);
        const KeptOut hugged = game::keptOutOfBody(along, body, keepOut, keepOut + KEEP_OUT_EASE);
        // The larger weight is kept, so distance gained by moving to the wall does not weaken the
        // tip of the view.
        kept = {hugged.position, std::max(kept.weight, hugged.weight)};
    }
    const bt::Vec3 below(kept.position.x, position.y, kept.position.z);
    const float climb = kept.position.y - position.y;
    if (climb > 1e-4f)
    {
        float allowed = climb;
        // The ray runs CEILING_GAP past the climb to catch a ceiling just above its end: with a
        // climb of 1 m and a ceiling 1.05 m up, the camera rises 0.95 m.
        const int count = bt::Physics::raycastNonAlloc(below, bt::math::up(), _hits, climb + CEILING_GAP);
        for (int i = 0; i < count; ++i)
        {
            const bt::RaycastHit& hit = _hits[static_cast<size_t>(i)];
            allowed = stopsCamera(hit) ? std::min(allowed, hit.distance - CEILING_GAP) : allowed;
        }
        // A ceiling nearer than the gap makes the allowance negative; holding it at 0 keeps the
        // camera from being pushed down.
        kept.position.y = position.y + std::max(0.0f, allowed);
    }
    // Tested after the ceiling has cut the climb, so the figure is hidden when the lift could not
    // clear it.
    if (insideBody(kept.position, body, body.radius + nearClip))
    {
        _hiddenFigure.hide(character.object());
    }
    else
    {
        _hiddenFigure.show();
    }
    return kept;
}

bt::Vec3 ThirdPersonCamera::ProtectFromWallClip(bt::Vec3 oldPosition)
{
    const bt::CombatCharacter* character = Target.get();
    if (!character)
    {
        return oldPosition;
    }
    // Reset before each search, so a wall from an earlier frame does not reach keptOutOfBody.
    _walled = false;
    const bt::Vec3 feet = character->followedPosition();
    const bt::Vec3 origin = feet + headPosition;
    const bt::Vec3 direction = oldPosition - origin;
    const float length = bt::math::length(oldPosition - (feet + bt::Vec3(0, 1, 0)));
    // A zero direction cannot be normalized, and the negated test also turns away a length that is
    // not a number.
    if (bt::math::sqrLength(direction) <= 0.0f || !(length > 0.0f))
    {
        return oldPosition;
    }
    m_Hits = bt::Physics::raycastAll(origin, bt::math::normalized(direction), length);
    std::sort(m_Hits.begin(), m_Hits.end(), m_RayHitComparer);
    for (const bt::RaycastHit& hit : m_Hits)
    {
        if (stopsCamera(hit))
        {
            _walled = true;
            _wallPoint = hit.point;
            _wallNormal = hit.normal;
            // The final view is not known yet, because it depends on the position returned here,
            // so the pull follows the aim held so far.
            return hit.point + WALL_PULL * aimForward();
        }
    }
    return oldPosition;
}

void ThirdPersonCamera::findTarget(bt::Vec3 cameraPosition)
{
    bt::CombatCharacter* self = Target.get();
    if (!self)
    {
        return;
    }
    // A cosine, so a larger value means a narrower angle: 10 degrees gives about 0.985.
    const float threshold = std::cos(AutoAimPrecision * bt::math::DEG2RAD);
    const bt::Vec3 forward = aimForward();
    float best = -1.0f;
    bool found = false;
    bt::Vec3 candidate{0.0f};
    for (const bt::CharacterRecord& record : bt::CharacterRegistry::get().records())
    {
        const bt::SceneObject* other = record.object.get();
        const bt::CombatCharacter* character = record.character.get();
        if (!other || other == &self->object() || !record.isOnScreen(0.01f))
        {
            continue;
        }
        bt::Vec3 v = record.position() - cameraPosition;
        v.y = 0.0f;
        const float m = bt::math::length(v);
        // The distance is measured on the ground, and requiring it above 0 keeps the division
        // below valid.
        if (!(m > 0.0f && m < AutoAimDistance))
        {
            continue;
        }
        const float d = glm::dot(forward, v / m);
        if (d > threshold && d > best)
        {
            best = d;
            found = true;
            const float height = character ? character->currentHeight() : 0.0f;
            // Aims at 80 percent of the current height: 1.44 m up on a figure of 1.8 m, lower when
            // it crouches.
            candidate = record.position() + bt::Vec3(0, 1, 0) * (height * 0.8f);
        }
    }
    if (!found)
    {
        LookAndFireForward(cameraPosition);
        return;
    }
    self->setLookTarget(candidate);
    self->setFireTarget(candidate);
}

void ThirdPersonCamera::LookAndFireForward(bt::Vec3 cameraPosition)
{
    bt::CombatCharacter* self = Target.get();
    if (!self)
    {
        return;
    }
    const bt::Vec3 forward = aimForward();
    const bt::Vec3 lookPoint = cameraPosition + AIM_DISTANCE * forward;
    self->setLookTarget(lookPoint);

    // The nearest solid hit beyond the character's head; whatever lies between camera and head is ignored.
    const float near = glm::distance(cameraPosition, self->topPosition());
    // Starting at the aim distance makes hits beyond it count for nothing, although the ray itself
    // has no end.
    float far = glm::distance(cameraPosition, lookPoint);
    bt::Vec3 firePoint = lookPoint;
    const int count = bt::Physics::raycastNonAlloc(cameraPosition, forward, _hits, bt::INFINITE_DISTANCE);
    for (int i = 0; i < count; ++i)
    {
        const bt::RaycastHit& hit = _hits[static_cast<size_t>(i)];
        const bt::SceneObject* hitObject = hit.object();
        if (!hitObject || hitObject == &self->object() || hit.isTrigger)
        {
            continue;
        }
        const float e = glm::distance(cameraPosition, hit.point);
        // Each accepted hit lowers far, so the nearest wins in whatever order they come: with near
        // at 3, hits at 2, 12 and 8 m within the aim distance leave the one at 8.
        if (near < e && e < far)
        {
            firePoint = self->isAimingPrecisely() ? hit.point + forward : hit.point;
            far = e;
        }
    }
    // Kept for crosshairCentre, which projects its points at this distance.
    _lastTargetDistance = glm::distance(cameraPosition, firePoint);
    self->setFireTarget(firePoint);
    self->fireFrom(cameraPosition);
}

// Moves the view by the share k toward the preset of the chosen stance; 1 takes it over at once.
void ThirdPersonCamera::blendToStance(const bt::CombatCharacter& character, float k)
{
    const StanceChoice choice = chooseStance(stanceOf(character));
    const bt::CameraPreset& preset = States.get(choice.stance);
    if (bt::Camera* cam = camera())
    {
        cam->fieldOfView = lerp(cam->fieldOfView, preset.FOV, k);
    }
    _crosshairAlpha = lerp(_crosshairAlpha, choice.crosshairAlpha, k);
    _pivot = lerp(_pivot, preset.Pivot, k);
    _offset = lerp(_offset, preset.Offset, k);
    _orientation = lerp(_orientation, preset.Orientation, k);
    _wasInCover = character.isInCover();
}

bt::Vec2 ThirdPersonCamera::crosshairCentre() const
{
    bt::Vec2 c(static_cast<float>(bt::Screen::width()) / 2.0f, static_cast<float>(bt::Screen::height()) / 2.0f);
    const bt::CombatCharacter* character = Target.get();
    const bt::Camera* cam = camera();
    if (!character || !cam)
    {
        return c;
    }
    if (_untipped != bt::Vec3(0.0f))
    {
        // The view tipped down to show the head: the crosshair rides up to where the shots go.
        const bt::Vec3 p = cam->worldToScreenPoint(transform().position() + _untipped * _lastTargetDistance);
        // A point behind the camera has no usable place on screen, so the centre stays.
        c = p.z > 0.0f ? bt::Vec2(p.x, static_cast<float>(bt::Screen::height()) - p.y) : c;
    }
    const bt::Vec3 gun = character->gunOrigin();
    const bt::Vec3 pt = cam->worldToScreenPoint(gun + character->gunTargetDirection() * _lastTargetDistance);
    const bt::Vec3 pg = cam->worldToScreenPoint(gun + character->gunDirection() * _lastTargetDistance);
    const float recoil = character->recoilIntensity();
    // The gap on screen between where the gun points and where it is meant to point shifts the
    // crosshair: 12 pixels right and 20 up at a recoil of 0.5 moves it 6 right and 10 up.
    c.x += (pg.x - pt.x) * recoil;
    c.y -= (pg.y - pt.y) * recoil; // screen points run up, the overlay runs down
    return c;
}

void ThirdPersonCamera::onOverlay()
{
    // The overlay draws above every widget: under a menu or an advert the crosshair stays away.
    if (!IsCrosshairEnabled || bt::InputKit::gameInputBlocked())
    {
        return;
    }
    const bt::Vec2 c = crosshairCentre();
    const float size = CrosshairSize * static_cast<float>(bt::Screen::height());
    // Drawn before the texture is checked, so hits show with no crosshair texture set, and the
    // stance's opacity does not fade them.
    drawHitMarker(c, size);
    if (!Crosshair)
    {
        return;
    }
    const bt::Color previous = bt::Overlay::tint();
    bt::Overlay::setTint(bt::Color{1.0f, 1.0f, 1.0f, _crosshairAlpha});
    bt::Overlay::texture(bt::Rect{c.x - size / 2.0f, c.y - size / 2.0f, size, size}, *Crosshair.get());
    // The tint stays in force for later overlay drawing, so the earlier one is put back.
    bt::Overlay::setTint(previous);
}

// Copies the state without ranking it: several flags can be set together, and chooseStance settles
// which one decides.
StanceFlags stanceOf(const bt::CombatCharacter& c)
{
    StanceFlags f;
    f.alive = c.isAlive();
    f.zoomed = c.isZoomed();
    f.cornerAiming = c.isCornerAiming();
    f.inCover = c.isInCover();
    f.inTallCover = c.isInTallCover();
    f.atLeftEdge = c.isStandingLeft();
    f.aimingBack = c.isAimingBackFromCover();
    f.climbing = c.isClimbing();
    f.canPeekLeft = c.canPeekLeftCorner();
    f.canPeekRight = c.canPeekRightCorner();
    f.canAimOverWall = c.canAimOverWall();
    f.crouching = c.isCrouching();
    f.intendingToAim = c.isIntendingToAim();
    return f;
}
} // namespace game
