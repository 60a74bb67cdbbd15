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
    return key != bt::Key::None && bt::Input::getKeyDown(key);
}
} // namespace game
