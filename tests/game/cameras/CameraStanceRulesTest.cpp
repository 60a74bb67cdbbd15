/*
 * Checks the rules that turn a set of character flags into a camera stance and a crosshair
 * opacity. Each case sets only the flags it needs, passes them to chooseStance() and compares both
 * results. Many cases set flags that would satisfy several rules, so the table fixes the order of
 * the rules as well as their outcomes; a new rule placed too early would show up here.
 */
#include "game/cameras/CameraStanceRules.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
using S = bt::CameraStance;

struct Case
{
    const char* what;
    StanceFlags flags;
    S stance;
    float alpha;
};

// Takes pointers to members, so a case can list its flags by name and leave the others at their
// defaults. It can only switch flags on.
StanceFlags flags(std::initializer_list<bool StanceFlags::*> set)
{
    StanceFlags f;
    for (bool StanceFlags::*member : set)
    {
        f.*member = true;
    }
    return f;
}

TEST(CameraStanceRules, TheFirstMatchingRuleChoosesThePresetAndTheCrosshairOpacity)
{
    using F = StanceFlags;
    // Being alive is the default, so it has to be cleared by hand. The other two flags alone would
    // give CoverZoom, which shows that death is tested first.
    StanceFlags dead = flags({&F::zoomed, &F::inCover});
    dead.alive = false;
    // In the zoomed corner cases inTallCover chooses between tall and low and atLeftEdge between
    // left and right. The opacity is 0 in just two cases: standing without aiming, and tall cover
    // with neither a peek nor a shot over the wall.
    const Case cases[] = {
        {"dead beats everything", dead, S::Dead, 1},
        {"zoomed corner aim, tall, left",
         flags({&F::zoomed, &F::cornerAiming, &F::inCover, &F::inTallCover, &F::atLeftEdge}), S::LeftTallCornerZoom, 1},
        {"zoomed corner aim, tall, right", flags({&F::zoomed, &F::cornerAiming, &F::inCover, &F::inTallCover}),
         S::RightTallCornerZoom, 1},
        {"zoomed corner aim, low, left", flags({&F::zoomed, &F::cornerAiming, &F::inCover, &F::atLeftEdge}),
         S::LeftLowCornerZoom, 1},
        {"zoomed corner aim, low, right", flags({&F::zoomed, &F::cornerAiming, &F::inCover}), S::RightLowCornerZoom, 1},
        {"zoomed in tall cover aiming back", flags({&F::zoomed, &F::inCover, &F::inTallCover, &F::aimingBack}),
         S::CoverZoom, 1},
        {"zoomed in low cover", flags({&F::zoomed, &F::inCover}), S::CoverZoom, 1},
        {"zoomed in low cover aiming back", flags({&F::zoomed, &F::inCover, &F::aimingBack}), S::LowCoverBackZoom, 1},
        {"zoomed crouching", flags({&F::zoomed, &F::crouching}), S::CrouchZoom, 1},
        {"zoomed", flags({&F::zoomed, &F::intendingToAim}), S::Zoom, 1},
        {"climbing beats cover", flags({&F::climbing, &F::inCover, &F::canPeekLeft}), S::Climb, 1},
        {"peeking at the left edge", flags({&F::inCover, &F::inTallCover, &F::canPeekLeft, &F::atLeftEdge}),
         S::LeftCorner, 1},
        {"peeking otherwise", flags({&F::inCover, &F::canPeekRight}), S::RightCorner, 1},
        {"low cover", flags({&F::inCover, &F::crouching}), S::LowCover, 1},
        {"tall cover aiming back", flags({&F::inCover, &F::inTallCover, &F::aimingBack}), S::TallCoverBack, 1},
        {"tall cover, left, no shot", flags({&F::inCover, &F::inTallCover, &F::atLeftEdge}), S::TallCoverLeft, 0},
        {"tall cover, right, over the wall", flags({&F::inCover, &F::inTallCover, &F::canAimOverWall}),
         S::TallCoverRight, 1},
        {"crouching", flags({&F::crouching, &F::intendingToAim}), S::Crouch, 1},
        {"intending to aim", flags({&F::intendingToAim}), S::Aim, 1},
        {"standing", StanceFlags{}, S::Standing, 0},
    };
    for (const Case& c : cases)
    {
        const StanceChoice choice = chooseStance(c.flags);
        EXPECT_EQ(choice.stance, c.stance) << c.what;
        // Exact comparison works because the expected opacities are 0 or 1, which a float holds
        // exactly.
        EXPECT_EQ(choice.crosshairAlpha, c.alpha) << c.what;
    }
}
} // namespace
} // namespace game
