#include "engine/input/Input.h"

#include "engine/core/Log.h"

#include <SDL.h>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include <algorithm>
#include <cmath>

namespace bt
{
// Pad events index the arrays with SDL's own button and axis numbers, so the engine's enums must
// use the same values; these checks stop the build if either end of a range shifts.
static_assert(SDL_CONTROLLER_BUTTON_A == static_cast<int>(GamepadButton::A) &&
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT == static_cast<int>(GamepadButton::DpadRight));
static_assert(SDL_CONTROLLER_AXIS_LEFTX == static_cast<int>(GamepadAxis::LeftX) &&
              SDL_CONTROLLER_AXIS_TRIGGERRIGHT == static_cast<int>(GamepadAxis::RightTrigger));

namespace
{
// SDL numbers the middle button 2 and the right one 3, so buttons are mapped by name rather than
// by value; -1 marks a button the engine has no name for.
int mouseButtonIndex(Uint8 sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return static_cast<int>(MouseButton::Left);
    case SDL_BUTTON_RIGHT:
        return static_cast<int>(MouseButton::Right);
    case SDL_BUTTON_MIDDLE:
        return static_cast<int>(MouseButton::Middle);
    case SDL_BUTTON_X1:
        return static_cast<int>(MouseButton::Back);
    case SDL_BUTTON_X2:
        return static_cast<int>(MouseButton::Forward);
    default:
        return -1;
    }
}

// Sticks come as -32768..32767 with +y down; the game wants -1..1 with +y up, triggers 0..1.
float axisValue(int axis, Sint16 raw)
{
    // The raw range is lopsided: -32768 / 32767 falls just below -1, and the clamp brings it back
    // to exactly -1.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    const bool yAxis = axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY;
    return yAxis ? -v : v;
}

const Touch& noTouch()
{
    // Static, so the reference handed out stays valid after the call.
    static const Touch none;
    return none;
}

const std::vector<Touch>& noTouches()
{
    static const std::vector<Touch> none;
    return none;
}
} // namespace

Input::Input(World&)
{
    // Pads already open in this process announce themselves only once; a new world looks for them.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
        {
            addPad(i);
        }
    }
}

Input::~Input()
{
    // Closes this Input's own reference to each pad. If SDL has already shut the subsystem down,
    // the controllers are gone and the pointers must not be used.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    {
        for (Pad& p : _pads)
        {
            if (p.controller)
            {
                SDL_GameControllerClose(p.controller);
            }
        }
    }
}

bool Input::initDevices()
{
    // Phones' accelerometers (tilt steering); a desktop simply has none.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0)
    {
        // Missing sensor support is only logged; the return value speaks for gamepads alone.
        Log::info(std::string("no sensor support: ") + SDL_GetError());
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    {
        Log::info(std::string("no gamepad support: ") + SDL_GetError());
        return false;
    }
    return true; // pads already plugged in arrive as "device added" events
}

void Input::setScreenSize(int width, int height)
{
    // An empty size is ignored and the last good one kept, so finger positions, which are scaled
    // by it, do not all collapse to zero.
    if (width > 0 && height > 0)
    {
        _screenSize = Vec2(static_cast<float>(width), static_cast<float>(height));
    }
}

// Converts window coordinates (y down) to screen pixels (y up), refreshing the stored screen size
// on the way. With a 640 x 360 window backed by 1280 x 720 pixels the scale is 2, so (100, 50)
// becomes (200, 720 - 100) = (200, 620). Without a window the scale is 1 and the last known size
// is used.
Vec2 Input::toScreen(float x, float y, unsigned windowId)
{
    Vec2 scale(1.0f);
    if (SDL_WasInit(SDL_INIT_VIDEO))
    {
        if (SDL_Window* w = SDL_GetWindowFromID(windowId))
        {
            int ww = 0, wh = 0, pw = 0, ph = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            SDL_GetWindowSizeInPixels(w, &pw, &ph);
            if (ww > 0 && wh > 0 && pw > 0 && ph > 0)
            {
                setScreenSize(pw, ph);
                scale = Vec2(static_cast<float>(pw) / static_cast<float>(ww),
                             static_cast<float>(ph) / static_cast<float>(wh));
            }
        }
    }
    return {x * scale.x, _screenSize.y - y * scale.y};
}

void Input::handleEvent(const SDL_Event& e)
{
    switch (e.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat == 0)
        {
            _keys.deviceEvent(static_cast<int>(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        }
        break;
    case SDL_MOUSEMOTION:
        // Fingers arrive as fingers: SDL's copies of them, and a browser's, are not the mouse.
        if (e.motion.which != SDL_TOUCH_MOUSEID && !_touchEcho.dropMotion(e.motion.timestamp))
        {
            const Vec2 before = toScreen(0.0f, 0.0f, e.motion.windowID);
            const Vec2 moved =
                toScreen(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel), e.motion.windowID);
            _deviceMouseMove += moved - before;
            _deviceMouse = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), e.motion.windowID);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID &&
            !_touchEcho.dropButton(mouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                                   e.button.timestamp))
        {
            _deviceMouse = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), e.button.windowID);
            _mouse.deviceEvent(mouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
    case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID)
        {
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            _deviceWheel += Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip;
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) // the mouse acts as a finger by our own rule
        {
            fingerEvent(e);
        }
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        {
            SDL_Window* w = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(e.window.windowID) : nullptr;
            int pw = e.window.data1, ph = e.window.data2;
            if (w)
            {
                SDL_GetWindowSizeInPixels(w, &pw, &ph);
            }
            setScreenSize(pw, ph);
        }
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            releaseAll(); // keys released while another window has focus never reach us
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        releaseAll();
        break;
    case SDL_CONTROLLERDEVICEADDED:
        addPad(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        removePad(e.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        padButtonEvent(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis < GAMEPAD_AXIS_COUNT)
        {
            findPad(e.caxis.which, true)->axes[e.caxis.axis] = axisValue(e.caxis.axis, e.caxis.value);
        }
        break;
    default:
        break;
    }
}

void Input::fingerEvent(const SDL_Event& e)
{
    detail::TouchEvent t;
    t.type = e.type == SDL_FINGERDOWN ? detail::TouchEvent::Type::Down
             : e.type == SDL_FINGERUP ? detail::TouchEvent::Type::Up
                                      : detail::TouchEvent::Type::Move;
    t.source = {static_cast<int64_t>(e.tfinger.touchId), static_cast<int64_t>(e.tfinger.fingerId)};
    t.position = Vec2(std::clamp(e.tfinger.x, 0.0f, 1.0f) * _screenSize.x,
                      (1.0f - std::clamp(e.tfinger.y, 0.0f, 1.0f)) * _screenSize.y);
    _fingerSeen = true;
    _touchEcho.finger(t.type, t.source, e.tfinger.timestamp);
    _touchTracker.push(t);
}

void Input::releaseAll()
{
    _keys.releaseAllDevice();
    _mouse.releaseAllDevice();
    _touchTracker.push({detail::TouchEvent::Type::CancelAll, {}, Vec2(0.0f)});
    _touchEcho.liftAll();
}

// Finds a pad by instance id. The pointer goes into _pads, so adding or erasing a pad can
// invalidate it; do not keep it across such calls.
Input::Pad* Input::findPad(int instanceId, bool create)
{
    for (Pad& p : _pads)
    {
        if (p.instanceId == instanceId)
        {
            return &p;
        }
    }
    if (!create)
    {
        return nullptr;
    }
    // A pad opened elsewhere (or an event made up by a test): track it all the same.
    Pad p;
    p.instanceId = instanceId;
    _pads.push_back(p);
    return &_pads.back();
}

void Input::addPad(int deviceIndex)
{
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || !SDL_IsGameController(deviceIndex))
    {
        return;
    }
    // The instance id is read from the opened controller, so the pad is opened first and checked
    // for a duplicate afterwards.
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c)
    {
        return;
    }
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    Pad* p = findPad(id, false);
    if (p && p->controller)
    {
        SDL_GameControllerClose(c); // already open: opening again only counted a reference
        return;
    }
    // An event may have created the entry before the pad was opened; it is reused with its button
    // and axis state.
    p = p ? p : findPad(id, true);
    p->controller = c;
    const char* name = SDL_GameControllerName(c);
    Log::info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
}

void Input::removePad(int instanceId)
{
    Pad* p = findPad(instanceId, false);
    if (!p)
    {
        return;
    }
    for (int b = 0; b < GAMEPAD_BUTTON_COUNT; ++b)
    {
        // Releases go through padButtonEvent() while the pad is still listed, so the shared bank
        // gets a release only for buttons no other pad holds. Axes need no such step, as
        // beginFrame() recomputes them from the remaining pads.
        padButtonEvent(instanceId, b, false); // a pad pulled out mid-press releases its buttons
    }
    p = findPad(instanceId, false);
    if (p->controller && SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    {
        SDL_GameControllerClose(p->controller);
        Log::info("gamepad disconnected");
    }
    _pads.erase(_pads.begin() + (p - _pads.data()));
}

// Merges all pads into one bank, which hears only about changes of "some pad holds this button".
// If two pads hold A and one lets go, before and after are both true and nothing is sent; the
// second release sends the up event.
void Input::padButtonEvent(int instanceId, int button, bool pressed)
{
    if (button < 0 || button >= GAMEPAD_BUTTON_COUNT)
    {
        return;
    }
    const size_t b = static_cast<size_t>(button);
    const auto anyHeld = [&]
    { return std::any_of(_pads.begin(), _pads.end(), [b](const Pad& p) { return p.buttons[b]; }); };
    // Looked up before anyHeld() runs, because a new pad may move the vector's storage. A repeated
    // state ends here without an event.
    Pad* p = findPad(instanceId, true);
    if (p->buttons[b] == pressed)
    {
        return;
    }
    const bool before = anyHeld();
    p->buttons[b] = pressed;
    const bool after = anyHeld();
    if (before != after)
    {
        _padButtons.deviceEvent(button, after);
    }
}

void Input::play(InputScript script)
{
    _script = std::move(script);
    // beginFrame() counts up before it reads the script, so starting at 0 makes the next frame the
    // script's frame 1.
    _scriptFrameNumber = 0;
}

// Only the script itself goes; the input it gave for this frame stays until the next beginFrame()
// clears it.
void Input::stopScript() { _script.reset(); }

void Input::reset()
{
    _keys.reset();
    _mouse.reset();
    _padButtons.reset();
    _touchTracker.reset();
    _touchEcho.liftAll();
    for (Pad& p : _pads)
    {
        p.buttons.fill(false);
        p.axes.fill(0.0f);
    }
    _padAxes.fill(0.0f);
    _deviceMouseMove = _deviceWheel = _mouseDelta = _wheel = Vec2(0.0f);
    _scriptInput.clear();
    _scriptFingersDown.clear();
}

// Builds this frame's touch events for the mouse acting as a finger and for the script's fingers,
// by comparing what is held now with what was down before. It replaces _scriptFingersDown as it
// goes, so it must run once per frame.
std::vector<detail::TouchEvent> Input::syntheticTouches()
{
    using Type = detail::TouchEvent::Type;
    std::vector<detail::TouchEvent> out;
    const detail::TouchSource mouse = detail::TouchSource::mouse();
    // Switching mouse-as-touch off in mid-press makes this false while the tracker still has the
    // finger down, so the finger is lifted properly with an Up.
    const bool mouseHeld = _mouseAsTouch && _mouse.held(static_cast<int>(MouseButton::Left));
    const bool mouseDown = _touchTracker.isDown(mouse);
    if (mouseHeld || mouseDown)
    {
        out.push_back({mouseHeld ? (mouseDown ? Type::Move : Type::Down) : Type::Up, mouse, _mousePosition});
    }
    for (const auto& [finger, pos] : _scriptInput.touches)
    {
        // The script lists only the fingers that are down in a frame. With finger 1 in the
        // previous frame and fingers 1 and 2 now, 1 gives a Move and 2 a Down; if only 2 is listed
        // next, 1 gets an Up at its last position.
        const bool wasDown = std::any_of(_scriptFingersDown.begin(), _scriptFingersDown.end(),
                                         [f = finger](const auto& d) { return d.first == f; });
        out.push_back({wasDown ? Type::Move : Type::Down, detail::TouchSource::script(finger), pos});
        _fingerSeen = true;
    }
    for (const auto& [finger, pos] : _scriptFingersDown)
    {
        const bool stillDown = std::any_of(_scriptInput.touches.begin(), _scriptInput.touches.end(),
                                           [f = finger](const auto& d) { return d.first == f; });
        if (!stillDown)
        {
            out.push_back({Type::Up, detail::TouchSource::script(finger), pos});
        }
    }
    _scriptFingersDown = _scriptInput.touches;
    return out;
}

void Input::beginFrame(World&)
{
    // Cleared even without a script, so the input of a script that ended or was stopped does not
    // linger.
    _scriptInput.clear();
    if (_script)
    {
        ++_scriptFrameNumber;
        if (_scriptFrameNumber > _script->lastFrame())
        {
            _script.reset(); // its last presses are released this frame
        }
        else
        {
            _script->inputAt(_scriptFrameNumber, _scriptInput);
        }
    }
    // Script holds must be in the banks before advance() works out this frame's states.
    for (Key k : _scriptInput.keys)
    {
        _keys.setScriptHeld(static_cast<int>(k));
    }
    for (MouseButton b : _scriptInput.mouseButtons)
    {
        _mouse.setScriptHeld(static_cast<int>(b));
    }
    for (GamepadButton b : _scriptInput.padButtons)
    {
        _padButtons.setScriptHeld(static_cast<int>(b));
    }
    _keys.advance();
    _mouse.advance();
    _padButtons.advance();

    // In a scripted frame the delta is the jump from the previous published position, and movement
    // from the real mouse is dropped: from (100, 50) to (130, 40) gives (30, -10). Otherwise the
    // movement added up from events is used, which can be non-zero even when the pointer itself is
    // stuck at a screen edge.
    const Vec2 previous = _mousePosition;
    if (_scriptInput.mousePosition)
    {
        _deviceMouse = *_scriptInput.mousePosition; // the pointer stays there until a device moves it
        _mousePosition = *_scriptInput.mousePosition;
        _mouseDelta = _mousePosition - previous;
    }
    else
    {
        _mousePosition = _deviceMouse;
        _mouseDelta = _deviceMouseMove;
    }
    _deviceMouseMove = Vec2(0.0f);
    _wheel = _deviceWheel + _scriptInput.wheel;
    _deviceWheel = Vec2(0.0f);

    for (size_t a = 0; a < _padAxes.size(); ++a)
    {
        float strongest = 0.0f;
        for (const Pad& p : _pads)
        {
            // Compares by size but keeps the sign: -0.8 beats 0.5. On a tie the pad listed first
            // wins.
            strongest = std::fabs(p.axes[a]) > std::fabs(strongest) ? p.axes[a] : strongest;
        }
        // A script value replaces the pads' value even when it is 0, so a script can hold an axis
        // at rest.
        _padAxes[a] = _scriptInput.padAxes[a].value_or(strongest);
    }

    _touchTracker.advance(syntheticTouches());
}

// ---- static API ----------------------------------------------------------------------------------

Input* Input::find() { return World::exists() ? &World::current().system<Input>() : nullptr; }

void Input::playScript(InputScript script)
{
    if (Input* in = find())
    {
        in->play(std::move(script));
    }
}

void Input::keyNameUnknown(std::string_view name)
{
    // insert() reports true only the first time a name is added, which limits the log to one line
    // per name for this Input, even when the key is asked for each frame.
    if (_unknownKeyNames.insert(std::string(name)).second)
    {
        Log::error("unknown key name \"" + std::string(name) + "\"");
    }
}

bool Input::getKey(Key key)
{
    const Input* in = find();
    return in && in->_keys.held(static_cast<int>(key));
}
bool Input::getKeyDown(Key key)
{
    const Input* in = find();
    return in && in->_keys.down(static_cast<int>(key));
}
bool Input::getKeyUp(Key key)
{
    const Input* in = find();
    return in && in->_keys.up(static_cast<int>(key));
}

namespace
{
// The handler comes in as a member pointer because keyNameUnknown() is private: the static members
// may name it, this free function may not. Without a world the unknown name is not logged.
Key namedKey(Input* in, std::string_view name, void (Input::*unknown)(std::string_view))
{
    const Key k = keyFromName(name);
    if (k == Key::None && in)
    {
        (in->*unknown)(name);
    }
    return k;
}
} // namespace

bool Input::getKey(std::string_view name) { return getKey(namedKey(find(), name, &Input::keyNameUnknown)); }
bool Input::getKeyDown(std::string_view name) { return getKeyDown(namedKey(find(), name, &Input::keyNameUnknown)); }
bool Input::getKeyUp(std::string_view name) { return getKeyUp(namedKey(find(), name, &Input::keyNameUnknown)); }

// Covers keyboard and mouse buttons; gamepad buttons do not count.
bool Input::anyKey()
{
    const Input* in = find();
    return in && (in->_keys.anyHeld() || in->_mouse.anyHeld());
}
bool Input::anyKeyDown()
{
    const Input* in = find();
    return in && (in->_keys.anyDown() || in->_mouse.anyDown());
}

Vec2 Input::mousePosition()
{
    const Input* in = find();
    return in ? in->_mousePosition : Vec2(0.0f);
}
Vec2 Input::mouseDelta()
{
    const Input* in = find();
    return in ? in->_mouseDelta : Vec2(0.0f);
}
Vec2 Input::mouseWheel()
{
    const Input* in = find();
    return in ? in->_wheel : Vec2(0.0f);
}
bool Input::getMouseButton(int button)
{
    const Input* in = find();
    return in && in->_mouse.held(button);
}
bool Input::getMouseButtonDown(int button)
{
    const Input* in = find();
    return in && in->_mouse.down(button);
}
bool Input::getMouseButtonUp(int button)
{
    const Input* in = find();
    return in && in->_mouse.up(button);
}

bool Input::fingerSeen()
{
    const Input* in = find();
    return in && in->_fingerSeen;
}

namespace
{
bool& touchScreenHint()
{
    static bool hint = false;
    return hint;
}
} // namespace

void Input::setTouchScreenHint(bool touchScreen) { touchScreenHint() = touchScreen; }

bool Input::touchScreenPresent()
{
#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
    return true; // phones and tablets are touch screens, whatever SDL found so far
#else
    return touchScreenHint() || (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumTouchDevices() > 0);
#endif
}

bool Input::touchFirst() { return touchScreenPresent() || fingerSeen(); }

int Input::touchCount()
{
    const Input* in = find();
    return in ? static_cast<int>(in->_touchTracker.touches().size()) : 0;
}
// Refers to the tracker's own list or to a shared empty touch; copy the touch to keep it beyond
// the frame.
const Touch& Input::touch(int index)
{
    const std::vector<Touch>& all = touches();
    return index >= 0 && index < static_cast<int>(all.size()) ? all[static_cast<size_t>(index)] : noTouch();
}
const std::vector<Touch>& Input::touches()
{
    const Input* in = find();
    return in ? in->_touchTracker.touches() : noTouches();
}

int Input::padCount()
{
    const Input* in = find();
    return in ? static_cast<int>(in->_pads.size()) : 0;
}
bool Input::padButton(GamepadButton b)
{
    const Input* in = find();
    return in && in->_padButtons.held(static_cast<int>(b));
}
bool Input::padButtonDown(GamepadButton b)
{
    const Input* in = find();
    return in && in->_padButtons.down(static_cast<int>(b));
}
bool Input::padButtonUp(GamepadButton b)
{
    const Input* in = find();
    return in && in->_padButtons.up(static_cast<int>(b));
}
float Input::padAxis(GamepadAxis a)
{
    const Input* in = find();
    const size_t i = static_cast<size_t>(a);
    // A negative enum value turns into a huge index here, so this one comparison covers both ends
    // of the range.
    return in && i < in->_padAxes.size() ? in->_padAxes[i] : 0.0f;
}

// Gives nullopt when the script does not mention the axis, which callers can tell apart from an
// axis held at 0. If a name is listed twice, the first entry counts.
std::optional<float> Input::scriptAxis(std::string_view name)
{
    if (const Input* in = find())
    {
        for (const auto& [axis, value] : in->_scriptInput.axes)
        {
            if (axis == name)
            {
                return value;
            }
        }
    }
    return std::nullopt;
}
bool Input::scriptButton(std::string_view name)
{
    const Input* in = find();
    return in && std::find(in->_scriptInput.buttons.begin(), in->_scriptInput.buttons.end(), name) !=
                     in->_scriptInput.buttons.end();
}
} // namespace bt
