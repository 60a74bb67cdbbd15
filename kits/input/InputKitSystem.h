// InputKit's per-world state: the on-screen controls, the desktop mapping, what the script and code
// hold, and this frame's axes and buttons. Game code uses the InputKit functions (InputKit.h).
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/input/Keys.h"
#include "kits/input/InputBindings.h"

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bt
{
class Button;
class Input;
class OnScreenControl;

// What the sources of one frame add up to.
struct InputKitFeed
{
    std::map<std::string, float, std::less<>> axes;
    std::set<std::string, std::less<>> buttons;
    std::set<std::string, std::less<>> analog; // axes some proportional source moved this frame

    void addAxis(std::string_view name, float value);
    // From keys: all or nothing, so the axis stays digital unless something else moves it too.
    void addKeyAxis(std::string_view name, float value);
    void holdButton(std::string_view name);
};

class InputKitSystem : public System
{
public:
    explicit InputKitSystem(World& world);

    // Right after Input has read the frame's devices, before anything else of the frame.
    int order() const override { return -900; }
    void beginFrame(World&) override;
    void componentRemoved(Component& c) override;

    float axis(std::string_view name) const;
    // Held away from zero by keys alone this frame (all or nothing, no stick or finger).
    bool axisIsDigital(std::string_view name) const;
    bool button(std::string_view name) const;
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;

    void setAxis(std::string_view name, float value);
    void setAxis(const void* owner, std::string_view name, float value);
    void pressButton(std::string_view name);
    void setButton(std::string_view name, bool held);

    InputBindings& bindings() { return _bindings; }
    // Keyboard, mouse and gamepad feed the names (on by default).
    void setDesktopMapping(bool on) { _desktop = on; }
    // Mouse movement feeds the look axes (on by default).
    void setMouseLook(bool on) { _mouseLook = on; }
    // Taps and clicks press interface buttons when lifted over them (off by default: the app's
    // pointer presses do it when the finger comes down; turn one of them on, never both).
    void setPressesUiButtons(bool on) { _uiButtons = on; }
    void setControlsAlwaysShown(bool on) { _alwaysShown = on; }
    bool controlsAlwaysShown() const { return _alwaysShown; }

    // While any owner blocks it (a menu or an advert covering the game), the game reads no axes
    // and no buttons through InputKit; the sources keep being gathered, so nothing jumps after.
    void setBlocked(const void* owner, bool blocked);
    bool blocked() const { return !_blockers.empty(); }

    void addControl(OnScreenControl& c);
    void removeControl(OnScreenControl& c);

private:
    void routeTouches(const Input& in);
    void trackMouseOverUi(const Input& in);
    void gatherDesktop(const Input& in, InputKitFeed& feed) const;
    OnScreenControl* controlWithFinger(int fingerId) const;

    World& _world;
    InputBindings _bindings = InputBindings::defaults();
    bool _desktop = true;
    bool _mouseLook = true;
    bool _uiButtons = false;
    bool _alwaysShown = false;
    bool _routing = false;
    std::vector<Ref<OnScreenControl>> _controls;
    std::vector<Ref<OnScreenControl>> _controlsWalk;         // the routing walk's copy of _controls, reused
    std::vector<std::pair<int, Ref<Button>>> _pendingClicks; // finger -> button pressed on lift
    std::array<bool, MOUSE_BUTTON_COUNT> _mouseOnUi{};       // a press that began over a widget

    std::map<std::string, float, std::less<>> _codeAxes;
    std::map<std::pair<const void*, std::string>, float> _ownedAxes;
    std::set<std::string, std::less<>> _codeHeld;
    std::vector<std::string> _codePressesNext;
    std::vector<std::string> _codePressesNow;

    std::map<std::string, float, std::less<>> _axes;
    std::set<std::string, std::less<>> _analogAxes;
    std::set<std::string, std::less<>> _held;
    std::set<std::string, std::less<>> _prevHeld;
    std::set<const void*> _blockers;
};
} // namespace bt
