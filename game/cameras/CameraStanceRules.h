// Which camera preset fits the character's stance this frame, and how visible the crosshair is.
// Kept apart from the camera so the rules read (and test) as the plain table they are.
#pragma once

#include "kits/shooter/CameraStateSet.h"

namespace game
{
// What the camera needs to know of the character to pick its view.
struct StanceFlags
{
    bool alive = true;
    bool zoomed = false;
    bool cornerAiming = false;
    bool inCover = false;
    bool inTallCover = false;
    bool atLeftEdge = false; // standing at the left edge of its cover
    bool aimingBack = false; // aiming back from cover
    bool climbing = false;
    bool canPeekLeft = false;
    bool canPeekRight = false;
    bool canAimOverWall = false;
    bool crouching = false;
    bool intendingToAim = false;
};

struct StanceChoice
{
    bt::CameraStance stance = bt::CameraStance::Standing;
    float crosshairAlpha = 0.0f; // target opacity of the crosshair
};

// The first rule that matches, from death over zoom and cover down to the plain standing view.
StanceChoice chooseStance(const StanceFlags& f);
} // namespace game
