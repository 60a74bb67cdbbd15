// The third-person camera's presets, one per stance of the character. The camera keeps a copy,
// filled from defaults(), that the level designer may retune per camera.
#pragma once

#include "kits/shooter/CameraPreset.h"

#include <array>

namespace bt
{
enum class CameraStance
{
    Standing, // the default view: standing, not aiming
    Aim,
    Crouch,
    LowCover,
    TallCoverLeft,
    TallCoverRight,
    TallCoverBack, // tall cover, aiming back
    LeftCorner,
    RightCorner,
    Climb,
    Dead,
    Zoom,
    CrouchZoom,
    CoverZoom,
    LowCoverBackZoom,
    LeftLowCornerZoom,
    RightLowCornerZoom,
    LeftTallCornerZoom,
    RightTallCornerZoom,
    Count
};

struct CameraStateSet
{
    CameraPreset standing;
    CameraPreset aim;
    CameraPreset crouch;
    CameraPreset lowCover;
    CameraPreset tallCoverLeft;
    CameraPreset tallCoverRight;
    CameraPreset tallCoverBack;
    CameraPreset leftCorner;
    CameraPreset rightCorner;
    CameraPreset climb;
    CameraPreset dead;
    CameraPreset zoom;
    CameraPreset crouchZoom;
    CameraPreset coverZoom;
    CameraPreset lowCoverBackZoom;
    CameraPreset leftLowCornerZoom;
    CameraPreset rightLowCornerZoom;
    CameraPreset leftTallCornerZoom;
    CameraPreset rightTallCornerZoom;

    static constexpr int COUNT = static_cast<int>(CameraStance::Count);

    static CameraStateSet defaults();
    const CameraPreset& get(CameraStance stance) const;
    CameraPreset& get(CameraStance stance);
    // Field names as content writes them, in stance order.
    static const std::array<const char*, COUNT>& names();

    bool operator==(const CameraStateSet&) const = default;
    static void describe(RecordBuilder<CameraStateSet>& b);
};
} // namespace bt
