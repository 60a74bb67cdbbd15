// The one press that gets the player into a car and out again: the "InOutCar" button (on-screen
// button, gamepad, the player's own key) or the vehicle kit's enter/exit key while the player has
// not chosen a key of their own.
#pragma once

namespace game
{
// Went down this frame.
bool enterExitPressed();
} // namespace game
