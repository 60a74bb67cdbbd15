// The high camera for touch play on foot: it looks down on the character from a fixed diagonal in
// world axes (no look input needed, the view never turns), pulls back higher and farther while
// another character stands at fighting distance, leans its aim point toward the way the character
// faces, and hands the touch controller the view's forward so the stick walks relative to the screen.
#pragma once

#include "engine/core/Core.h"

namespace bt
{
class CombatCharacter;
} // namespace bt

namespace game
{
struct EnemyDistanceRange
{
    float Min = 5.0f;
    float Max = 10.0f;

    static void describe(bt::RecordBuilder<EnemyDistanceRange>& b);
};

// Where the aim point leans for each way the character faces, as seen from the camera.
struct MobileCameraTargetOffsets
{
    bt::Vec3 Up{1.0f, 0.0f, 1.0f};     // facing away from the camera
    bt::Vec3 Down{-1.0f, 0.0f, -1.0f}; // facing the camera
    bt::Vec3 Left{-1.0f, 0.0f, 1.0f};
    bt::Vec3 Right{1.0f, 0.0f, -1.0f};

    static void describe(bt::RecordBuilder<MobileCameraTargetOffsets>& b);
};

class MobileCamera : public bt::Component
{
    BT_COMPONENT(MobileCamera, bt::Component)
public:
    bt::Ref<bt::CombatCharacter> Target; // unset, the camera does nothing
    bt::Vec3 CalmOffset{-3.0f, 9.0f, -3.0f};
    bt::Vec3 DangerOffset{-4.0f, 14.0f, -4.0f};
    float OffsetSpeed = 2.0f; // per second, for every blend of the offsets
    float ZoomDelay = 0.5f;   // seconds the danger view is held after the danger left
    float FOV = 45.0f;
    EnemyDistanceRange EnemyDistances;
    MobileCameraTargetOffsets TargetOffsets;

    static void describe(bt::TypeBuilder<MobileCamera>& t);

    // The ground direction from the camera toward the character; zero while the offset has no
    // horizontal part (the very first frame).
    bt::Vec3 Forward() const;
    bt::Vec3 Right() const;
    bt::Vec3 perfectOffset() const;
    bt::Vec3 perfectTargetOffset() const;

    // Blended state, for tools and tests.
    const bt::Vec3& currentOffset() const { return _offset; }
    const bt::Vec3& currentTargetOffset() const { return _targetOffset; }
    const bt::Vec3& lookVector() const { return _lookVector; }
    const bt::Vec3& motorPosition() const { return _motorPosition; }
    float offsetScale() const { return _offsetScale; }
    float zoom() const { return _zoom; }

    void onLateUpdate() override;

private:
    bool dangerSeen(const bt::CombatCharacter& target) const;
    void followPivot(const bt::CombatCharacter& target, float dt);

    bt::Vec3 _motorPosition{0.0f};
    float _motorPivotSpeed = 1.0f;
    bool _wasInCover = false;
    bt::Vec3 _lookVector{0.0f, 0.0f, 1.0f};
    bt::Vec3 _offset{0.0f};
    bt::Vec3 _targetOffset{0.0f};
    float _offsetScale = 0.0f;
    float _zoom = 0.0f;
};
} // namespace game
