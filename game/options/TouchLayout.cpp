/*
 * Lets the player drag and resize the on-screen touch controls and keeps their places between
 * runs. Two pages share one editing mode: on-foot controls are RectTransforms saved by object
 * name, driving controls are placements inside a VehicleDashboard saved by control name.
 * onCreate() notes the scene's own places, then lays the saved ones over them. showPage() decides
 * which page can be seen and touched, and onUpdate() follows a finger through its grab from touch
 * to lift, saving on the lift. Places are kept in reference pixels, while touches come in screen
 * pixels.
 */
#include "game/options/TouchLayout.h"

#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenScale.h"
#include "engine/ui/Text.h"
#include "kits/input/InputKit.h"
#include "kits/input/OnScreenControl.h"
#include "kits/vehicle/VehicleDashboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace game
{
namespace
{
// The on-screen controls below an object, inactive ones included, in drawing order.
std::vector<bt::RectTransform*> controlsUnder(const bt::SceneObject& root)
{
    std::vector<bt::RectTransform*> out;
    for (bt::OnScreenControl* c : root.getComponentsInChildren<bt::OnScreenControl>(true))
    {
        if (bt::RectTransform* rt = c->getComponent<bt::RectTransform>())
        {
            out.push_back(rt);
        }
    }
    return out;
}

// A kept place: "x y w h" in reference pixels; none (with a log line) when it is no place for a
// control.
std::optional<std::pair<bt::Vec2, bt::Vec2>> readPlace(const std::string& key)
{
    if (!bt::SavedSettings::hasKey(key))
    {
        return std::nullopt;
    }
    const std::string stored = bt::SavedSettings::getString(key);
    float x = 0, y = 0, w = 0, h = 0;
    char rest = 0;
    // Exactly four: the trailing %c catches leftovers, so "10 20 80 80" reads four values and is
    // taken, while "10 20 80 80 x" reads five and is refused.
    const bool read = std::sscanf(stored.c_str(), "%f %f %f %f %c", &x, &y, &w, &h, &rest) == 4;
    // The size limits are the ones used in editing; they also refuse a stored size that is not a
    // number, as its comparisons are false.
    const bool sane = read && std::isfinite(x) && std::isfinite(y) && std::abs(x) < 10000.0f &&
                      std::abs(y) < 10000.0f && w >= TouchLayout::MIN_SIZE && w <= TouchLayout::MAX_SIZE &&
                      h >= TouchLayout::MIN_SIZE && h <= TouchLayout::MAX_SIZE;
    if (!sane)
    {
        bt::Log::error("Saved option " + key + " = \"" + stored + "\" is no place for a control; using the default");
        return std::nullopt;
    }
    return std::make_pair(bt::Vec2(x, y), bt::Vec2(w, h));
}

void writePlace(const std::string& key, bt::Vec2 position, bt::Vec2 size)
{
    char text[96];
    // The order and the spaces must match what readPlace() scans. One decimal is kept, so a place
    // read back can differ by up to 0.05 from the one on screen.
    std::snprintf(text, sizeof text, "%.1f %.1f %.1f %.1f", position.x, position.y, size.x, size.y);
    bt::SavedSettings::setString(key, text);
}

std::string drivingKey(int control)
{
    // Keyed by the control's name, not its number, so a saved place follows the name if the
    // numbers change.
    return TouchLayout::DRIVING_KEY_PREFIX +
           bt::VehicleDashboard::controlName(static_cast<bt::VehicleDashboard::Control>(control));
}

// A control's rectangle from overlay pixels (top left, y down) to touch pixels (bottom left, y up).
bt::Rect touchRect(const bt::Rect& overlay, float screenHeight)
{
    // Overlay y gives the top edge, touch y the bottom one, so the height comes off too: on a
    // screen 1080 high, y 900 with height 100 becomes 1080 - 900 - 100 = 80.
    return {overlay.x, screenHeight - overlay.y - overlay.height, overlay.width, overlay.height};
}
} // namespace

BT_REGISTER_COMPONENT(TouchLayout)

void TouchLayout::describe(bt::TypeBuilder<TouchLayout>& t)
{
    t.field("controls", &TouchLayout::controls)
        .field("editing", &TouchLayout::editing)
        .field("pageLabel", &TouchLayout::pageLabel)
        .method("OnBtnEdit", &TouchLayout::OnBtnEdit)
        .method("OnBtnPage", &TouchLayout::OnBtnPage)
        .method("OnBtnDone", &TouchLayout::OnBtnDone)
        .method("OnBtnReset", &TouchLayout::OnBtnReset);
}

void TouchLayout::onCreate()
{
    for (bt::RectTransform* rt : controlsUnder(onFootRoot()))
    {
        // Noted before restore() overwrites it; afterwards the scene's own place could not be
        // recovered for a reset. The name is the key here and in the saved settings, so controls
        // need distinct names.
        _defaults[rt->object().name()] = Place{rt->anchoredPosition, rt->sizeDelta};
        restore(*rt);
    }
    // The driving panel is hidden while on foot: look among switched-off components too.
    for (bt::VehicleDashboard* d : world().eachInactiveToo<bt::VehicleDashboard>())
    {
        // The first dashboard found is the one edited; the others are left alone.
        _dashboard = bt::Ref<bt::VehicleDashboard>(*d);
        break;
    }
    restoreDriving();
    // Runs even when editing is off, so the input block, the pages and the label start in a
    // matching state.
    setEditing(editing);
}

// Null when the scene has no dashboard or it is gone, so callers check it each time.
bt::VehicleDashboard* TouchLayout::dashboard() const { return _dashboard.get(); }

bt::SceneObject& TouchLayout::onFootRoot() const
{
    // Without a set root, the on-foot controls are looked for below this component's own object.
    bt::SceneObject* o = controls.get();
    return o ? *o : object();
}

void TouchLayout::restoreDriving()
{
    bt::VehicleDashboard* d = dashboard();
    if (!d)
    {
        return;
    }
    for (int c = 0; c < bt::VehicleDashboard::CONTROL_COUNT; ++c)
    {
        // A control with no usable saved place keeps the one the dashboard gave it.
        if (const auto place = readPlace(drivingKey(c)))
        {
            d->setPlacement(static_cast<bt::VehicleDashboard::Control>(c), {place->first, place->second});
        }
    }
}

void TouchLayout::saveDriving(int control) const
{
    if (const bt::VehicleDashboard* d = dashboard())
    {
        const auto p = d->placement(static_cast<bt::VehicleDashboard::Control>(control));
        writePlace(drivingKey(control), p.offset, p.size);
    }
}

void TouchLayout::restore(bt::RectTransform& rt)
{
    if (const auto place = readPlace(KEY_PREFIX + rt.object().name()))
    {
        rt.anchoredPosition = place->first;
        rt.sizeDelta = place->second;
    }
}

void TouchLayout::save(const bt::RectTransform& rt) const
{
    writePlace(KEY_PREFIX + rt.object().name(), rt.anchoredPosition, rt.sizeDelta);
}

void TouchLayout::OnBtnReset()
{
    // Resets the page being edited and leaves the other page's places as they are.
    if (drivingPage)
    {
        if (bt::VehicleDashboard* d = dashboard())
        {
            d->resetPlacements();
        }
        for (int c = 0; c < bt::VehicleDashboard::CONTROL_COUNT; ++c)
        {
            // The key is deleted rather than filled with the default, so the next load finds
            // nothing saved and keeps the panel's own place.
            bt::SavedSettings::deleteKey(drivingKey(c));
        }
        return;
    }
    for (bt::RectTransform* rt : controlsUnder(onFootRoot()))
    {
        const auto it = _defaults.find(rt->object().name());
        // A control that did not exist at onCreate() has no noted default: it stays where it is,
        // but its saved place still goes.
        if (it != _defaults.end())
        {
            rt->anchoredPosition = it->second.position;
            rt->sizeDelta = it->second.size;
        }
        bt::SavedSettings::deleteKey(KEY_PREFIX + rt->object().name());
    }
}

// Starts and ends an edit. The flag is set first because showPage() reads it: with editing off,
// that same call brings back the controls put away and hides a root shown for the edit.
void TouchLayout::setEditing(bool on)
{
    editing = on;
    _grabs.clear();
    bt::InputKit::blockGameInput(this, on); // no shots while a button is being moved
    // An edit starts on the controls in use: the driving panel's while driving (the on-foot ones
    // are hidden then), else the on-foot ones. Done puts everything back as it was.
    drivingPage = false;
    showPage(on && !onFootRoot().activeInHierarchy());
}

void TouchLayout::showPage(bool driving)
{
    _grabs.clear();
    // Without a dashboard a request for the driving page falls back to the on-foot one.
    drivingPage = editing && driving && dashboard() != nullptr;
    putAwayOnFootControls(drivingPage);
    // The on-foot page while the game hides those controls (driving): shown until done.
    bt::SceneObject& root = onFootRoot();
    const bool show = editing && !drivingPage;
    // Switched on only if that makes it visible: the root's own switch is off and its parent is
    // active. Under a hidden parent it would stay unseen.
    if (show && !root.activeSelf() && root.transform().parent() &&
        root.transform().parent()->object().activeInHierarchy())
    {
        root.setActive(true);
        // Remembered so that leaving the page switches off just a root that was switched on here,
        // not one the game was showing.
        _shownForEditing = root.ref();
    }
    else if (!show && _shownForEditing)
    {
        if (bt::SceneObject* o = _shownForEditing.get())
        {
            o->setActive(false);
        }
        _shownForEditing = {};
    }
    refreshPageLabel();
}

void TouchLayout::refreshPageLabel()
{
    if (bt::Text* t = pageLabel.get())
    {
        // Names the page that is not showing, the one a switch would lead to.
        t->text = drivingPage ? "On-foot controls" : "Driving controls";
    }
}

// Hides the on-foot controls one by one while the driving page is up, and brings back the same
// ones later.
void TouchLayout::putAwayOnFootControls(bool away)
{
    if (!away)
    {
        for (const bt::Ref<bt::SceneObject>& o : _putAway)
        {
            if (bt::SceneObject* obj = o.get())
            {
                obj->setActive(true);
            }
        }
        _putAway.clear();
        return;
    }
    // Already put away: the list from the first call stands, since it is the record of what to
    // bring back.
    if (!_putAway.empty())
    {
        return;
    }
    for (bt::RectTransform* rt : controlsUnder(onFootRoot()))
    {
        // Controls the game had switched off itself are not listed, so they stay off when the rest
        // return.
        if (rt->object().activeSelf())
        {
            _putAway.emplace_back(rt->object());
            rt->object().setActive(false);
        }
    }
}

void TouchLayout::onDisable()
{
    // The block is held in this component's name and would outlast it if not lifted here.
    bt::InputKit::blockGameInput(this, false);
    putAwayOnFootControls(false);
    _shownForEditing = {}; // the game decides about those controls again
}

void TouchLayout::onOverlay()
{
    if (editing && drivingPage)
    {
        // The panel is normally hidden on foot, so its controls have to be drawn from here to be
        // seen while editing.
        const bt::VehicleDashboard* d = dashboard();
        // While driving the panel may be drawing them itself.
        if (d && !(d->isShown() && d->touchControlsShown()))
        {
            d->drawTouchControls(static_cast<float>(bt::Screen::width()), static_cast<float>(bt::Screen::height()));
        }
    }
}

// Index of the driving control under a touch, or -1. placedRect() works in overlay pixels, so each
// rectangle is turned over before the test.
int TouchLayout::drivingControlAt(bt::Vec2 p) const
{
    const bt::VehicleDashboard* d = dashboard();
    if (!d)
    {
        return -1;
    }
    const float w = static_cast<float>(bt::Screen::width()), h = static_cast<float>(bt::Screen::height());
    for (int c = bt::VehicleDashboard::CONTROL_COUNT - 1; c >= 0; --c) // the last drawn is on top
    {
        if (touchRect(d->placedRect(static_cast<bt::VehicleDashboard::Control>(c), w, h), h).contains(p))
        {
            return c;
        }
    }
    return -1;
}

bt::RectTransform* TouchLayout::controlAt(bt::Vec2 p) const
{
    const std::vector<bt::RectTransform*> all = controlsUnder(onFootRoot());
    for (auto it = all.rbegin(); it != all.rend(); ++it) // the topmost first
    {
        // The stick's zone and the look pad are not placed by hand.
        const bool placed = (*it)->anchorMin == (*it)->anchorMax;
        // Controls whose two anchors differ are left out, as are hidden ones, so neither can block
        // a touch meant for a control beneath.
        if (placed && (*it)->object().activeInHierarchy() && (*it)->contains(p))
        {
            return *it;
        }
    }
    return nullptr;
}

void TouchLayout::onUpdate()
{
    if (!editing)
    {
        return;
    }
    const float screenW = static_cast<float>(bt::Screen::width()), screenH = static_cast<float>(bt::Screen::height());
    bt::VehicleDashboard* panel = dashboard();
    for (const bt::Touch& t : bt::Input::touches())
    {
        // A new touch only opens a grab; the moving starts with the finger's next update. Grabs
        // are kept by finger, so several controls can be handled at once.
        if (t.phase == bt::TouchPhase::Began)
        {
            Grab g;
            bt::Rect r;
            if (drivingPage)
            {
                g.drivingControl = drivingControlAt(t.position);
                if (g.drivingControl < 0 || !panel)
                {
                    continue;
                }
                const auto c = static_cast<bt::VehicleDashboard::Control>(g.drivingControl);
                r = touchRect(panel->placedRect(c, screenW, screenH), screenH);
                // The place at the start is kept, and each later frame is worked out from it and
                // the whole movement so far, so rounding and clamping do not add up.
                g.from = Place{panel->placement(c).offset, panel->placement(c).size};
            }
            else if (bt::RectTransform* rt = controlAt(t.position))
            {
                g.control = bt::Ref<bt::RectTransform>(rt);
                r = rt->screenRect();
                g.from = Place{rt->anchoredPosition, rt->sizeDelta};
            }
            else
            {
                continue;
            }
            g.start = t.position;
            g.centre = r.center();
            // Where the finger lands picks the action: beyond half of the shorter half-side it
            // resizes, nearer the centre it moves. On a 100 by 100 control, 30 pixels out gives 30
            // / 50 = 0.6 and resizes; 20 gives 0.4 and moves.
            g.resize = glm::length(t.position - g.centre) / (0.5f * std::min(r.width, r.height)) > 0.5f;
            _grabs[t.fingerId] = g;
            continue;
        }
        const auto it = _grabs.find(t.fingerId);
        // A finger that came down beside the controls has no grab and is ignored until it lifts.
        if (it == _grabs.end())
        {
            continue;
        }
        const Grab& g = it->second;
        bt::RectTransform* rt = g.control.get();
        // The control can vanish under the finger; its grab is then dropped without saving.
        if (!rt && (g.drivingControl < 0 || !panel))
        {
            _grabs.erase(it);
            continue;
        }
        // Screen pixels per reference pixel: at a scale of 2, a finger moved 100 pixels shifts the
        // control by 50.
        const float scale = rt ? bt::ScreenScale::of(rt->object()) : bt::ScreenScale::factor(screenW, screenH);
        const bt::Vec2 moved = (t.position - g.start) / scale;
        Place now = g.from;
        if (g.resize)
        {
            // Away from the centre grows the control, toward it shrinks it; round buttons stay round.
            const bt::Vec2 fromCentre = g.start - g.centre;
            const float length = glm::length(fromCentre);
            // The fallback direction avoids dividing by a length of almost zero.
            const bt::Vec2 outward = length > 1e-3f ? fromCentre / length : bt::Vec2(1.0f, 0.0f);
            // Doubled because the growth is shared by two opposite sides: 10 outward on a control
            // 100 wide adds 20, so k is 1.2 and both sides are scaled by it. Movement across the
            // outward direction counts for nothing.
            const float grow = 2.0f * glm::dot(moved, outward);
            const float k = std::clamp((g.from.size.x + grow) / g.from.size.x, MIN_SIZE / g.from.size.x,
                                       MAX_SIZE / std::max(g.from.size.x, g.from.size.y));
            now.size = g.from.size * k;
        }
        else
        {
            now.position = g.from.position + moved;
        }
        if (rt)
        {
            rt->anchoredPosition = now.position;
            rt->sizeDelta = now.size;
        }
        else
        {
            // The dashboard's placements are set as a whole, so the part the gesture does not
            // change is passed along from the start of the grab.
            panel->setPlacement(static_cast<bt::VehicleDashboard::Control>(g.drivingControl), {now.position, now.size});
        }
        // Saved once, on the lift, after the last movement has been applied, rather than in each
        // frame of the drag.
        if (!t.isDown())
        {
            if (rt)
            {
                save(*rt);
            }
            else
            {
                saveDriving(g.drivingControl);
            }
            // Erased last, because g refers into this entry and is still needed for the save.
            _grabs.erase(it);
        }
    }
}
} // namespace game
