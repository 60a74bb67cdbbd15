// Keys, mouse, touches and gamepads, read by game code once per frame.
//
// The app feeds every SDL event to handleEvent() as it polls; beginFrame() (the first step of each
// frame) turns what arrived since the previous frame into this frame's states. Within a frame the
// answers never change. A press is seen as down in exactly one frame and up in exactly one later
// frame, even when press and release arrive between the same two frames.
//
// An input script (InputScript.h) played with playScript() adds its keys, buttons, pointer,
// fingers and gamepad controls frame by frame; it also holds InputKit's named axes and buttons,
// which the kit reads through scriptAxis() and scriptButton().
//
// Game code uses the static functions, which read the current world's Input (and answer "nothing
// pressed" when there is no world).
#pragma once

#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/Keys.h"
#include "engine/input/Touch.h"
#include "engine/input/detail/ButtonBank.h"
#include "engine/input/detail/TouchEcho.h"
#include "engine/input/detail/TouchTracker.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace bt
{
class Input : public System
{
public:
    explicit Input(World& world);
    ~Input() override;

    // Before every other system, so the whole frame sees this frame's input.
    int order() const override { return -1000; }
    void beginFrame(World&) override;

    // ---- for the app
    // Every polled event goes here; events input does not use are ignored.
    void handleEvent(const SDL_Event& e);
    // Opens the game-controller and sensor subsystems so pads are found and hot-plugged and a
    // phone's accelerometer can be read (skip in headless runs).
    static bool initDevices();
    // The screen in pixels, to turn window coordinates into screen points (y up). Window size
    // events update it too; 1280 x 720 until told.
    void setScreenSize(int width, int height);
    // Desktop: the left mouse button also acts as a finger (on by default). Mouse events that only
    // repeat a touch (a browser's copies of a tap) are dropped, so a tap is one finger, never two.
    void setMouseAsTouch(bool on) { _mouseAsTouch = on; }
    // The platform's word that the screen is a touch screen (the web page says so when the browser
    // reports touch points). Holds for the whole process, every world.
    static void setTouchScreenHint(bool touchScreen);
    // Plays a script from the next frame on (frame 1), replacing any script playing.
    void play(InputScript script);
    void stopScript();
    bool scriptPlaying() const { return _script.has_value(); }
    // The frame of the playing script (1 in its first frame), 0 when none plays.
    int scriptFrame() const { return _script ? _scriptFrameNumber : 0; }
    // Forgets every held state and queued event (a new scene may want a clean slate).
    void reset();

    // ---- static API for game code (current world)
    static Input* find();
    static void playScript(InputScript script);

    static bool getKey(Key key);
    static bool getKeyDown(Key key);
    static bool getKeyUp(Key key);
    // By name (keyFromName); an unknown name reads as not pressed and is logged once.
    static bool getKey(std::string_view name);
    static bool getKeyDown(std::string_view name);
    static bool getKeyUp(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();

    static Vec2 mousePosition(); // screen pixels, y up
    static Vec2 mouseDelta();    // movement since the previous frame, pixels, y up
    static Vec2 mouseWheel();    // scroll this frame, y positive away from the player
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);

    static int touchCount();
    // A finger (not the mouse acting as one) has touched the screen since this world began; input
    // scripts' fingers count too.
    static bool fingerSeen();
    // The device has a touch screen: a phone build, a touch device SDL found, or the platform's hint.
    static bool touchScreenPresent();
    // The game is played by touch: the device has a touch screen or a finger (not the mouse acting
    // as one) has touched it since this world began. The one answer on-screen controls, get-in
    // buttons and the choice of camera follow; once true it stays true.
    static bool touchFirst();
    // Touch i of this frame, in the order the fingers came down; out of range gives an empty touch.
    static const Touch& touch(int index);
    static const std::vector<Touch>& touches();

    // Gamepads: every connected pad counts, the strongest axis wins.
    static int padCount();
    static bool padButton(GamepadButton b);
    static bool padButtonDown(GamepadButton b);
    static bool padButtonUp(GamepadButton b);
    static float padAxis(GamepadAxis a);

    // InputKit's named axes and buttons as the playing script holds them this frame.
    static std::optional<float> scriptAxis(std::string_view name);
    static bool scriptButton(std::string_view name);

    // ---- the same, on this instance
    const detail::ButtonBank& keys() const { return _keys; }
    const detail::ButtonBank& mouseButtons() const { return _mouse; }
    const detail::ButtonBank& padButtons() const { return _padButtons; }
    Vec2 mousePos() const { return _mousePosition; }
    Vec2 mouseMove() const { return _mouseDelta; }
    Vec2 wheel() const { return _wheel; }
    const std::vector<Touch>& currentTouches() const { return _touchTracker.touches(); }
    float pad(GamepadAxis a) const { return _padAxes[static_cast<size_t>(a)]; }
    int connectedPads() const { return static_cast<int>(_pads.size()); }
    const ScriptFrameInput& scriptInput() const { return _scriptInput; }

private:
    struct Pad
    {
        int instanceId = -1;
        _SDL_GameController* controller = nullptr; // null for a pad we did not open ourselves
        std::array<bool, GAMEPAD_BUTTON_COUNT> buttons{};
        std::array<float, GAMEPAD_AXIS_COUNT> axes{};
    };
    Pad* findPad(int instanceId, bool create);
    void padButtonEvent(int instanceId, int button, bool pressed);
    void removePad(int instanceId);
    void addPad(int deviceIndex);
    Vec2 toScreen(float x, float y, unsigned windowId);
    void releaseAll();
    void keyNameUnknown(std::string_view name);
    std::vector<detail::TouchEvent> syntheticTouches();
    void fingerEvent(const SDL_Event& e);

    detail::ButtonBank _keys{KEY_COUNT};
    detail::ButtonBank _mouse{MOUSE_BUTTON_COUNT};
    detail::ButtonBank _padButtons{GAMEPAD_BUTTON_COUNT};
    detail::TouchTracker _touchTracker;
    detail::TouchEcho _touchEcho;
    std::vector<Pad> _pads;
    std::array<float, GAMEPAD_AXIS_COUNT> _padAxes{};

    Vec2 _screenSize{1280.0f, 720.0f};
    Vec2 _deviceMouse{0.0f};     // last pointer position the devices reported
    Vec2 _deviceMouseMove{0.0f}; // accumulated since the last frame
    Vec2 _deviceWheel{0.0f};
    Vec2 _mousePosition{0.0f};
    Vec2 _mouseDelta{0.0f};
    Vec2 _wheel{0.0f};
    bool _mouseAsTouch = true;
    bool _fingerSeen = false;

    std::optional<InputScript> _script;
    int _scriptFrameNumber = 0;
    ScriptFrameInput _scriptInput;
    std::vector<std::pair<int, Vec2>> _scriptFingersDown;
    std::set<std::string, std::less<>> _unknownKeyNames;
};
} // namespace bt
