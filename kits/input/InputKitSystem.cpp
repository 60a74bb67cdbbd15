/*
 * Gathers all input sources once per frame into named axis values and a set of held buttons, which
 * the getters then read until the next frame. beginFrame first routes touches to on-screen
 * controls and interface buttons, then sums controls, devices, script and code values into an
 * InputKitFeed, limits the bounded axes and stores the result. Keeping the previous frame's held
 * set is what lets presses and releases be told apart from holding. Blocking is only recorded
 * here; the InputKit functions apply it.
 */
#include "kits/input/InputKitSystem.h"

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "kits/input/OnScreenControl.h"

#include <algorithm>
#include <cmath>

namespace bt
{
// A non-zero value marks the axis as analog for the whole frame, even if keys move it too: key 1
// plus stick 0.4 is no longer digital. Script and code values come through here as well, so they
// count as analog.
void InputKitFeed::addAxis(std::string_view name, float value)
{
    if (value != 0.0f && !analog.contains(name))
    {
        analog.emplace(name);
    }
    addKeyAxis(name, value);
}

// Adds without limiting, so a sum may pass 1 here; beginFrame clamps it once every source is in.
void InputKitFeed::addKeyAxis(std::string_view name, float value)
{
    auto it = axes.find(name);
    if (it == axes.end())
    {
        axes.emplace(std::string(name), value);
    }
    else
    {
        it->second += value;
    }
}

void InputKitFeed::holdButton(std::string_view name)
{
    if (!buttons.contains(name))
    {
        buttons.emplace(name);
    }
}

InputKitSystem::InputKitSystem(World& world) : _world(world)
{
    world.system<Input>(); // input must read the devices before the kit reads input
}

// Adding a control twice has no effect; a second entry would feed its values twice.
void InputKitSystem::addControl(OnScreenControl& c)
{
    const Ref<OnScreenControl> r(c);
    if (std::find(_controls.begin(), _controls.end(), r) == _controls.end())
    {
        _controls.push_back(r);
    }
}

void InputKitSystem::removeControl(OnScreenControl& c)
{
    std::erase_if(_controls, [&c](const Ref<OnScreenControl>& r) { return !r || r.get() == &c; });
}

// Drops references to the removed component, and any already empty, so no control or waiting click
// outlives its target.
void InputKitSystem::componentRemoved(Component& c)
{
    std::erase_if(_controls, [&c](const Ref<OnScreenControl>& r) { return !r || r.get() == &c; });
    std::erase_if(_pendingClicks, [&c](const auto& p) { return !p.second || p.second.get() == &c; });
}

OnScreenControl* InputKitSystem::controlWithFinger(int fingerId) const
{
    for (const Ref<OnScreenControl>& r : _controls)
    {
        OnScreenControl* c = r.get();
        if (c && c->claimed() && c->finger() == fingerId)
        {
            return c;
        }
    }
    return nullptr;
}

// Works in three steps: each control starts its frame and lets go of a finger that is gone, stale
// clicks are dropped, then each touch is handled by its phase. A control that claims a finger
// keeps getting its moves wherever it slides, since the owner is found by finger id and not by
// position.
void InputKitSystem::routeTouches(const Input& in)
{
    UiSystem& ui = _world.system<UiSystem>();
    const std::vector<Touch>& touches = in.currentTouches();
    // Walk a copy: a control's or button's reaction may switch controls on or off. The copy lives
    // in a buffer kept between frames, so a steady frame allocates nothing.
    std::vector<Ref<OnScreenControl>> controls = std::move(_controlsWalk);
    controls = _controls;
    for (const Ref<OnScreenControl>& r : controls)
    {
        OnScreenControl* c = r.get();
        if (!c)
        {
            continue;
        }
        c->newFrame();
        const bool fingerHere = c->claimed() && std::any_of(touches.begin(), touches.end(),
                                                            [c](const Touch& t) { return t.fingerId == c->finger(); });
        if (c->claimed() && !fingerHere)
        {
            c->fingerUp(nullptr); // the finger vanished without an Ended frame (input was reset)
        }
    }
    // Forgets clicks whose button or finger is gone. Otherwise a later touch with the same id
    // could press the old button.
    std::erase_if(_pendingClicks,
                  [&touches](const auto& p)
                  {
                      return !p.second || std::none_of(touches.begin(), touches.end(),
                                                       [&p](const Touch& t) { return t.fingerId == p.first; });
                  });
    controls.clear(); // keeps its room for the next frame
    _controlsWalk = std::move(controls);

    for (const Touch& t : touches)
    {
        OnScreenControl* owner = controlWithFinger(t.fingerId);
        switch (t.phase)
        {
        case TouchPhase::Began:
        {
            const Ref<RectTransform> hit = ui.hitTest(t.position);
            if (!hit)
            {
                break;
            }
            OnScreenControl* c = hit->object().getComponentInParent<OnScreenControl>();
            // A control takes one finger at a time, so a second finger on it is ignored. A button
            // inside a control is not queued either, because the control has the touch.
            if (c && c->isActiveAndEnabled() && !c->claimed())
            {
                c->fingerDown(t);
            }
            else if (Button* b = hit->object().getComponentInParent<Button>(); b && _uiButtons && !c)
            {
                _pendingClicks.emplace_back(t.fingerId, Ref<Button>(b));
            }
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (owner)
            {
                owner->fingerMoved(t);
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
        {
            if (owner)
            {
                // A cancelled touch passes nullptr, the same signal as a vanished finger, so the
                // control can tell it from a real lift.
                owner->fingerUp(t.phase == TouchPhase::Ended ? &t : nullptr);
            }
            const auto click = std::find_if(_pendingClicks.begin(), _pendingClicks.end(),
                                            [&t](const auto& p) { return p.first == t.fingerId; });
            if (click == _pendingClicks.end())
            {
                break;
            }
            // Copied out before the erase, which invalidates the iterator; press() may also run
            // code that changes the list.
            const Ref<Button> button = click->second;
            _pendingClicks.erase(click);
            if (t.phase == TouchPhase::Ended && button && button->canPress())
            {
                // Lifted over the same button: a press. Sliding off first cancels it, as people expect.
                const Ref<RectTransform> hit = ui.hitTest(t.position);
                if (hit && hit->object().getComponentInParent<Button>() == button.get())
                {
                    button->press();
                }
            }
            break;
        }
        }
    }
}

// Where a press began decides who owns it until release. Dragging off a widget does not start
// firing, and a press begun in the game stays the game's when the pointer crosses a widget.
void InputKitSystem::trackMouseOverUi(const Input& in)
{
    UiSystem& ui = _world.system<UiSystem>();
    for (int b = 0; b < MOUSE_BUTTON_COUNT; ++b)
    {
        if (in.mouseButtons().down(b))
        {
            _mouseOnUi[static_cast<size_t>(b)] = ui.isOverUi(in.mousePos());
        }
        else if (!in.mouseButtons().held(b))
        {
            _mouseOnUi[static_cast<size_t>(b)] = false;
        }
    }
}

void InputKitSystem::gatherDesktop(const Input& in, InputKitFeed& feed) const
{
    const auto anyKey = [&in](const std::vector<Key>& keys)
    { return std::any_of(keys.begin(), keys.end(), [&in](Key k) { return in.keys().held(static_cast<int>(k)); }); };
    // Any mouse button pressed on a widget also stops mouse look, so dragging there does not turn
    // the view.
    const bool mouseFree = _mouseLook && std::none_of(_mouseOnUi.begin(), _mouseOnUi.end(), [](bool b) { return b; });
    for (const AxisBinding& a : _bindings.axes)
    {
        const float keys = (anyKey(a.positiveKeys) ? 1.0f : 0.0f) - (anyKey(a.negativeKeys) ? 1.0f : 0.0f);
        if (keys != 0.0f)
        {
            feed.addKeyAxis(a.name, keys);
        }
        float v = 0.0f;
        if (a.padAxis)
        {
            const float p = in.pad(*a.padAxis);
            // The cap of 0.99 keeps the divisor below from reaching zero.
            const float dz = std::clamp(a.padDeadZone, 0.0f, 0.99f);
            if (std::fabs(p) > dz)
            {
                // Rescales the travel beyond the dead zone so the value rises from 0 without a
                // jump. With a dead zone of 0.15, a tilt of -0.575 gives 0.425 / 0.85 = 0.5, so
                // -0.5 before padScale.
                v += std::copysign((std::fabs(p) - dz) / (1.0f - dz), p) * a.padScale;
            }
        }
        if (a.mouse != AxisBinding::Mouse::None && mouseFree)
        {
            v += (a.mouse == AxisBinding::Mouse::X ? in.mouseMove().x : in.mouseMove().y) * a.mouseScale;
        }
        if (v != 0.0f)
        {
            feed.addAxis(a.name, v);
        }
    }
    for (const ButtonBinding& b : _bindings.buttons)
    {
        bool held = anyKey(b.keys);
        for (MouseButton m : b.mouseButtons)
        {
            held = held || (in.mouseButtons().held(static_cast<int>(m)) && !_mouseOnUi[static_cast<size_t>(m)]);
        }
        for (GamepadButton p : b.padButtons)
        {
            held = held || in.padButtons().held(static_cast<int>(p));
        }
        // The raw trigger value is compared, without the dead zone; exactly 0.5 is not yet held.
        held = held || (b.padTrigger && in.pad(*b.padTrigger) > 0.5f);
        if (held)
        {
            feed.holdButton(b.name);
        }
    }
}

void InputKitSystem::beginFrame(World&)
{
    Input& in = _world.system<Input>();
    in.setScreenSize(Screen::width(), Screen::height());

    // Presses asked for since the last routing become this frame's. The source list is cleared
    // because a moved-from vector has no promised contents.
    _codePressesNow = std::move(_codePressesNext);
    _codePressesNext.clear();
    // Must run before gatherDesktop, or a click on a widget would reach the game in its first
    // frame.
    trackMouseOverUi(in);
    _routing = true; // presses made by interface buttons now count in this very frame
    routeTouches(in);
    _routing = false;

    InputKitFeed feed;
    // Controls are read after routing, so this frame's finger movement already counts.
    for (const Ref<OnScreenControl>& r : _controls)
    {
        if (const OnScreenControl* c = r.get(); c && c->isActiveAndEnabled())
        {
            c->feed(feed);
        }
    }
    if (_desktop)
    {
        gatherDesktop(in, feed);
    }
    for (const auto& [name, value] : in.scriptInput().axes)
    {
        feed.addAxis(name, value);
    }
    for (const std::string& name : in.scriptInput().buttons)
    {
        feed.holdButton(name);
    }
    for (const auto& [name, value] : _codeAxes)
    {
        feed.addAxis(name, value);
    }
    for (const auto& [owned, value] : _ownedAxes)
    {
        feed.addAxis(owned.second, value);
    }
    for (const std::string& name : _codeHeld)
    {
        feed.holdButton(name);
    }
    for (const std::string& name : _codePressesNow)
    {
        feed.holdButton(name);
    }
    // Each press is held for one frame only, which gives the release in the next. Two presses of a
    // name in one frame merge into one, as the feed keeps a set.
    _codePressesNow.clear();

    // Limits apply to the full sum: W plus a raised stick makes Vertical 2, cut to 1. Names
    // without a binding pass through unlimited.
    for (auto& [name, value] : feed.axes)
    {
        if (const AxisBinding* a = _bindings.axis(name); a && a->bounded)
        {
            value = std::clamp(value, a->min, a->max);
        }
    }
    _axes = std::move(feed.axes);
    _analogAxes = std::move(feed.analog);
    // Last frame's set must be saved before the new one replaces it, or buttonDown and buttonUp
    // would have nothing true to compare.
    _prevHeld = std::move(_held);
    _held = std::move(feed.buttons);
}

float InputKitSystem::axis(std::string_view name) const
{
    const auto it = _axes.find(name);
    return it == _axes.end() ? 0.0f : it->second;
}

// An axis at rest is not digital, nor is one whose opposite keys cancel to 0.
bool InputKitSystem::axisIsDigital(std::string_view name) const
{
    return axis(name) != 0.0f && !_analogAxes.contains(name);
}

bool InputKitSystem::button(std::string_view name) const { return _held.contains(name); }
bool InputKitSystem::buttonDown(std::string_view name) const
{
    return _held.contains(name) && !_prevHeld.contains(name);
}
bool InputKitSystem::buttonUp(std::string_view name) const { return !_held.contains(name) && _prevHeld.contains(name); }

// Owners form a set, not a count: blocking twice needs one release, and releasing an owner that
// holds no block changes nothing.
void InputKitSystem::setBlocked(const void* owner, bool blocked)
{
    if (blocked)
    {
        _blockers.insert(owner);
    }
    else
    {
        _blockers.erase(owner);
    }
}

void InputKitSystem::setAxis(std::string_view name, float value)
{
    // Zero and non-finite values both remove the entry. A NaN would otherwise spread through the
    // sum and survive the clamp.
    if (!std::isfinite(value) || value == 0.0f)
    {
        _codeAxes.erase(std::string(name));
        return;
    }
    _codeAxes[std::string(name)] = value;
}

// The owner pointer serves only as a key and is never followed. Its value stays in the sum until
// that owner sets 0, so an owner should do so before it goes away.
void InputKitSystem::setAxis(const void* owner, std::string_view name, float value)
{
    std::pair<const void*, std::string> key(owner, name);
    if (!std::isfinite(value) || value == 0.0f)
    {
        _ownedAxes.erase(key);
        return;
    }
    _ownedAxes[std::move(key)] = value;
}

// During touch routing the press joins the list that beginFrame reads right afterwards; at any
// other time it waits for the next frame.
void InputKitSystem::pressButton(std::string_view name)
{
    (_routing ? _codePressesNow : _codePressesNext).emplace_back(name);
}

// Releases only the hold made by code; a key or finger on the same button still keeps it held.
void InputKitSystem::setButton(std::string_view name, bool held)
{
    if (held)
    {
        _codeHeld.emplace(name);
    }
    else if (const auto it = _codeHeld.find(name); it != _codeHeld.end())
    {
        _codeHeld.erase(it);
    }
}
} // namespace bt
