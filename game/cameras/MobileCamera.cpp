#include "game/cameras/MobileCamera.h"

#include "engine/render/Camera.h"
#include "kits/shooter/CharacterRegistry.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/CoverObject.h"
#include "kits/shooter/TouchController.h"

#include <algorithm>

namespace game
{
namespace
{
using bt::math::lerp;

// How much the character faces along d: the cosine, never negative.
float facing(const bt::Vec3& d, const bt::Vec3& look) { return std::clamp(glm::dot(d, look), 0.0f, 1.0f); }
} // namespace

BT_REGISTER_COMPONENT(MobileCamera)

void EnemyDistanceRange::describe(bt::RecordBuilder<EnemyDistanceRange>& b)
{
    b.field("Min", &EnemyDistanceRange::Min).field("Max", &EnemyDistanceRange::Max);
}

void MobileCameraTargetOffsets::describe(bt::RecordBuilder<MobileCameraTargetOffsets>& b)
{
    b.field("Up", &MobileCameraTargetOffsets::Up)
        .field("Down", &MobileCameraTargetOffsets::Down)
        .field("Left", &MobileCameraTargetOffsets::Left)
        .field("Right", &MobileCameraTargetOffsets::Right);
}

void MobileCamera::describe(bt::TypeBuilder<MobileCamera>& t)
{
    t.field("Target", &MobileCamera::Target)
        .field("CalmOffset", &MobileCamera::CalmOffset)
        .field("DangerOffset", &MobileCamera::DangerOffset)
        .field("OffsetSpeed", &MobileCamera::OffsetSpeed)
        .field("ZoomDelay", &MobileCamera::ZoomDelay)
        .field("FOV", &MobileCamera::FOV)
        .field("EnemyDistances", &MobileCamera::EnemyDistances)
        .field("TargetOffsets", &MobileCamera::TargetOffsets);
}

bt::Vec3 MobileCamera::Forward() const { return bt::math::normalized(bt::Vec3(-_offset.x, 0.0f, -_offset.z)); }

bt::Vec3 MobileCamera::Right() const { return glm::cross(bt::math::up(), Forward()); }

bt::Vec3 MobileCamera::perfectOffset() const { return lerp(CalmOffset, DangerOffset, _offsetScale); }

bt::Vec3 MobileCamera::perfectTargetOffset() const
{
    const bt::Vec3 f = Forward();
    const bt::Vec3 r = Right();
    return TargetOffsets.Up * facing(f, _lookVector) + TargetOffsets.Down * facing(-f, _lookVector) +
           TargetOffsets.Right * facing(r, _lookVector) + TargetOffsets.Left * facing(-r, _lookVector);
}

void MobileCamera::onLateUpdate()
{
    bt::CombatCharacter* target = Target.get();
    if (!target)
    {
        return;
    }
    const float dt = bt::Time::deltaTime();
    bt::TouchController* touch = target->getComponent<bt::TouchController>();

    // In cover and not aiming, the character looks out over its cover: lean that way.
    const bt::CoverObject* cover = target->cover();
    _lookVector =
        target->isInCover() && !target->isAiming() && cover ? cover->forward() : target->transform().forward();

    // Both aims come from last frame's state: the facing weights of the very first frame, taken
    // from a zero offset, are all 0.
    const bt::Vec3 offsetAim = perfectOffset();
    const bt::Vec3 targetAim = perfectTargetOffset();
    _offset = lerp(_offset, offsetAim, dt * OffsetSpeed);
    _targetOffset = lerp(_targetOffset, targetAim, dt * OffsetSpeed);
    if (touch)
    {
        touch->setForward(Forward());
    }

    const float delay = std::max(ZoomDelay, 1e-6f); // a zero delay drops the hold at once
    _zoom = dangerSeen(*target) ? 1.0f : std::clamp(_zoom - dt / delay, 0.0f, 1.0f);
    const float step = _zoom > 0.0f ? dt * OffsetSpeed : -dt * OffsetSpeed;
    _offsetScale = std::clamp(_offsetScale + step, 0.0f, 1.0f);

    followPivot(*target, dt);
    transform().setPosition(_motorPosition + _offset);
    transform().lookAt(_motorPosition + _targetOffset);
    if (bt::Camera* cam = getComponent<bt::Camera>())
    {
        cam->fieldOfView = lerp(cam->fieldOfView, FOV, dt * 6.0f);
    }
    _wasInCover = target->isInCover();
}

bool MobileCamera::dangerSeen(const bt::CombatCharacter& target) const
{
    // Any live character counts, whatever its side; one closer than Min does not.
    const bt::Vec3 at = target.position();
    for (const bt::CharacterRecord& record : bt::CharacterRegistry::get().records())
    {
        const bt::SceneObject* other = record.object.get();
        if (!other || other == &target.object())
        {
            continue;
        }
        const float d = glm::distance(record.position(), at);
        if (EnemyDistances.Min < d && d < EnemyDistances.Max)
        {
            return true;
        }
    }
    return false;
}

void MobileCamera::followPivot(const bt::CombatCharacter& target, float dt)
{
    _motorPivotSpeed = lerp(_motorPivotSpeed, 1.0f, dt * 5.0f);
    if (target.isInCover() != _wasInCover)
    {
        _motorPivotSpeed = 0.0f; // entering or leaving cover glides instead of jumping
    }
    // Where the character is drawn, so the camera moves as smoothly as the figure does.
    const bt::Vec3 pivot = target.transform().drawnPosition();
    _motorPosition = lerp(_motorPosition, pivot, lerp(dt * 5.0f, 1.0f, _motorPivotSpeed));
}
} // namespace game
