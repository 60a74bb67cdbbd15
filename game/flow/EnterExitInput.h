// The one press that gets the player into a car and out again: the "InOutCar" button (on-screen
// button, gamepad) or the vehicle kit's enter/exit key.
#pragma once

namespace game
{
// Went down this frame.
bool enterExitPressed();
} // namespace game
