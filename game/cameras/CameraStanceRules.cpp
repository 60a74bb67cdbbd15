/*
 * Maps a character's flags to a camera preset and crosshair opacity through ordered early returns.
 * The order matters because several flags can be set at once: a zoomed climber gets a zoom view,
 * and a crouching character in low cover gets LowCover.
 */
#include "game/cameras/CameraStanceRules.h"

namespace game
{
namespace
{
using S = bt::CameraStance;

StanceChoice zoomed(const StanceFlags& f)
{
    // Tested before inCover, so a corner aim keeps its side-specific view.
    if (f.cornerAiming)
    {
        if (f.inTallCover)
        {
            return {f.atLeftEdge ? S::LeftTallCornerZoom : S::RightTallCornerZoom, 1.0f};
        }
        return {f.atLeftEdge ? S::LeftLowCornerZoom : S::RightLowCornerZoom, 1.0f};
    }
    if (f.inCover)
    {
        return {f.inTallCover || !f.aimingBack ? S::CoverZoom : S::LowCoverBackZoom, 1.0f};
    }
    return {f.crouching ? S::CrouchZoom : S::Zoom, 1.0f};
}
} // namespace

StanceChoice chooseStance(const StanceFlags& f)
{
    if (!f.alive)
    {
        return {S::Dead, 1.0f};
    }
    if (f.zoomed)
    {
        return zoomed(f);
    }
    if (f.climbing)
    {
        return {S::Climb, 1.0f};
    }
    // The flags only say that a peek is possible; the side comes from atLeftEdge.
    if (f.canPeekLeft || f.canPeekRight)
    {
        return {f.atLeftEdge ? S::LeftCorner : S::RightCorner, 1.0f};
    }
    if (f.inCover && !f.inTallCover)
    {
        return {S::LowCover, 1.0f};
    }
    if (f.inTallCover)
    {
        if (f.aimingBack)
        {
            return {S::TallCoverBack, 1.0f};
        }
        const bool canShoot = f.canPeekLeft || f.canPeekRight || f.canAimOverWall;
        return {f.atLeftEdge ? S::TallCoverLeft : S::TallCoverRight, canShoot ? 1.0f : 0.0f};
    }
    if (f.crouching)
    {
        return {S::Crouch, 1.0f};
    }
    if (f.intendingToAim)
    {
        return {S::Aim, 1.0f};
    }
    return {S::Standing, 0.0f};
}
} // namespace game
