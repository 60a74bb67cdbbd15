#include "game/flow/EnterExitInput.h"

#include "engine/input/Input.h"
#include "game/common/Controls.h"
#include "kits/input/InputKit.h"
#include "kits/vehicle/VehicleKitSettings.h"

namespace game
{
bool enterExitPressed()
{
    if (bt::InputKit::getButtonDown("InOutCar"))
    {
        return true;
    }
    const bt::Key key = bt::VehicleKitSettings::get().enterExitKeyCode();
    // The key is read directly, so it obeys a menu or advert covering the game here.
    if (key == bt::Key::None || bt::InputKit::gameInputBlocked() || !bt::Input::getKeyDown(key))
    {
        return false;
    }
    // Once the player chose a get-in key of their own, the kit's key no longer gets in.
    const PlayerControls* controls = PlayerControls::find();
    const ControlAction* action = Controls::action("InOutCar");
    return !(controls && action && controls->keyRemapped(*action));
}
} // namespace game
