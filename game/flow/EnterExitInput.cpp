#include "game/flow/EnterExitInput.h"

#include "engine/input/Input.h"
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
    return key != bt::Key::None && !bt::InputKit::gameInputBlocked() && bt::Input::getKeyDown(key);
}
} // namespace game
