/*
 * Keeps the scene's vehicle settings reachable from anywhere through one shared reference.
 * onCreate() stores the component there and checks its fields; get() and instance() read it back,
 * get() falling back to a static default object.
 */
#include "kits/vehicle/VehicleKitSettings.h"

#include "engine/input/Input.h"

namespace bt
{
BT_REGISTER_COMPONENT(VehicleKitSettings)

namespace
{
Ref<VehicleKitSettings>& current()
{
    static Ref<VehicleKitSettings> settings;
    return settings;
}
} // namespace

void VehicleKitSettings::describe(TypeBuilder<VehicleKitSettings>& t)
{
    t.field("enterExitKey", &VehicleKitSettings::enterExitKey)
        .field("controllerType", &VehicleKitSettings::controllerType)
        .field("keepEnginesRunning", &VehicleKitSettings::keepEnginesRunning);
}

void VehicleKitSettings::onCreate()
{
    current() = Ref<VehicleKitSettings>(this);
    // An unknown key name is only logged: the text stays as set and keeps mapping to Key::None.
    if (keyFromName(enterExitKey) == Key::None)
    {
        Log::error("VehicleKitSettings: unknown enter/exit key \"" + enterExitKey + "\"");
    }
    if (controllerType < KEYBOARD || controllerType > CUSTOM)
    {
        // Logged before the reset so the message shows the rejected value: 3 is reported, then
        // becomes 0.
        Log::error(std::string("VehicleKitSettings: controller type ") + std::to_string(controllerType) +
                   " is not 0 (keyboard), 1 (mobile) or 2 (custom); keyboard is used");
        controllerType = KEYBOARD;
    }
}

bool VehicleKitSettings::isKeyboard() const { return controllerType == KEYBOARD && !Input::touchFirst(); }

bool VehicleKitSettings::isMobile() const
{
    // CUSTOM makes both this and isKeyboard() false, whatever touchFirst() says.
    return controllerType == MOBILE || (controllerType == KEYBOARD && Input::touchFirst());
}

Ref<VehicleKitSettings> VehicleKitSettings::instance() { return current(); }

VehicleKitSettings& VehicleKitSettings::get()
{
    if (VehicleKitSettings* s = current().get())
    {
        return *s;
    }
    // Never attached to an object: only its fields are read, and they are the defaults every time.
    static VehicleKitSettings defaults;
    static const std::string defaultKey = defaults.enterExitKey; // as constructed
    // Callers get a mutable reference, so each call undoes whatever an earlier one wrote to the
    // shared object.
    defaults.enterExitKey = defaultKey;
    defaults.controllerType = KEYBOARD;
    defaults.keepEnginesRunning = false;
    return defaults;
}
} // namespace bt
