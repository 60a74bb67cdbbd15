/*
 * Supplies the default third-person views and the lookup from a stance to its view. One table of
 * member pointers ties the stance enum to the struct's fields: get() picks through it, and
 * describe() walks it beside names() to register each field. Position is all that links enum,
 * table and names, so the three must keep the same order.
 */
#include "kits/shooter/CameraStateSet.h"

namespace bt
{
namespace
{
using Member = CameraPreset CameraStateSet::*;

// Stance order; get() and names() both index this table.
constexpr std::array<Member, CameraStateSet::COUNT> MEMBERS = {
    &CameraStateSet::standing,           &CameraStateSet::aim,
    &CameraStateSet::crouch,             &CameraStateSet::lowCover,
    &CameraStateSet::tallCoverLeft,      &CameraStateSet::tallCoverRight,
    &CameraStateSet::tallCoverBack,      &CameraStateSet::leftCorner,
    &CameraStateSet::rightCorner,        &CameraStateSet::climb,
    &CameraStateSet::dead,               &CameraStateSet::zoom,
    &CameraStateSet::crouchZoom,         &CameraStateSet::coverZoom,
    &CameraStateSet::lowCoverBackZoom,   &CameraStateSet::leftLowCornerZoom,
    &CameraStateSet::rightLowCornerZoom, &CameraStateSet::leftTallCornerZoom,
    &CameraStateSet::rightTallCornerZoom,
};

// Orientation stays zero, so these views add no extra turn to the look direction.
CameraPreset preset(Vec3 pivot, Vec3 offset, float fov) { return CameraPreset{pivot, offset, Vec3(0.0f), fov}; }
} // namespace

void CameraPreset::describe(RecordBuilder<CameraPreset>& b)
{
    b.field("Pivot", &CameraPreset::Pivot)
        .field("Offset", &CameraPreset::Offset)
        .field("Orientation", &CameraPreset::Orientation)
        .field("FOV", &CameraPreset::FOV);
}

CameraStateSet CameraStateSet::defaults()
{
    const Vec3 head(0, 2, 0);
    CameraStateSet s;
    // With no rotation the camera sits at pivot plus offset: (0, 2, 0) + (0.64, 0.1, -2.5) =
    // (0.64, 2.1, -2.5), to the right of the character and behind it.
    s.standing = preset(head, {0.64f, 0.1f, -2.5f}, 60);
    s.aim = preset(head, {0.86f, -0.23f, -1.7f}, 60);
    s.crouch = preset(head, {0.75f, -0.8f, -1}, 60);
    s.lowCover = preset(head, {0.5f, -0.3f, -1.5f}, 60);
    s.tallCoverLeft = preset(head, {-0.5f, -0.3f, -1.5f}, 60);
    s.tallCoverRight = preset(head, {0.5f, -0.3f, -1.5f}, 60);
    s.tallCoverBack = preset({0, 1.6f, 0}, {0.65f, -0.3f, -1.5f}, 60);
    s.leftCorner = preset(head, {-1.5f, -0.44f, -2.4f}, 60);
    s.rightCorner = preset(head, {1.5f, -0.44f, -2.4f}, 60);
    s.climb = preset(head, {0.6f, -0.75f, -1.75f}, 60);
    s.dead = preset({0, 0, 0}, {0, 1, -2.5f}, 60);
    // The aim views sit high over the right shoulder: the head keeps to the lower left corner and
    // the middle of the picture, where the target is, stays clear of the player's own figure.
    s.zoom = preset(head, {0.8f, 0.05f, -1.5f}, 40);
    s.crouchZoom = preset(head, {0.8f, -0.48f, -1.5f}, 40);
    s.coverZoom = preset({0, 2.2f, 0}, {0.4f, -0.4f, -0.6f}, 40);
    s.lowCoverBackZoom = preset(head, {0.5f, -0.8f, -0.6f}, 40);
    s.leftLowCornerZoom = preset(head, {-0.45f, -1, -0.8f}, 40);
    s.rightLowCornerZoom = preset(head, {0.6f, -1, -0.6f}, 40);
    s.leftTallCornerZoom = preset(head, {-0.45f, -0.4f, -0.88f}, 40);
    s.rightTallCornerZoom = preset(head, {0.6f, -0.4f, -0.6f}, 40);
    return s;
}

const CameraPreset& CameraStateSet::get(CameraStance stance) const
{
    const int i = static_cast<int>(stance);
    // Count itself, or a number cast from outside the enum, falls back to index 0, the standing
    // view, so the table is never read past its end.
    return this->*MEMBERS[i >= 0 && i < COUNT ? i : 0];
}

CameraPreset& CameraStateSet::get(CameraStance stance)
{
    const int i = static_cast<int>(stance);
    // The result refers into this set, so writing through it retunes the stance; with an
    // out-of-range stance the write lands on standing.
    return this->*MEMBERS[i >= 0 && i < COUNT ? i : 0];
}

const std::array<const char*, CameraStateSet::COUNT>& CameraStateSet::names()
{
    // A name left out still compiles and leaves a null pointer at the end, so a new stance needs
    // its name at the same position as its enum value.
    static const std::array<const char*, COUNT> n = {
        "standing",         "aim",           "crouch",           "lowCover",          "tallCoverLeft",
        "tallCoverRight",   "tallCoverBack", "leftCorner",       "rightCorner",       "climb",
        "dead",             "zoom",          "crouchZoom",       "coverZoom",         "lowCoverBackZoom",
        "leftLowCornerZoom", "rightLowCornerZoom", "leftTallCornerZoom", "rightTallCornerZoom",
    };
    return n;
}

void CameraStateSet::describe(RecordBuilder<CameraStateSet>& b)
{
    for (int i = 0; i < COUNT; ++i)
    {
        b.field(names()[static_cast<size_t>(i)], MEMBERS[static_cast<size_t>(i)]);
    }
}
} // namespace bt
