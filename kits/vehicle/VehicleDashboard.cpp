/*
 * Draws a speed and gear readout and, where touch driving applies, on-screen buttons whose presses
 * become the same named inputs that the vehicle controller reads. Each update rebuilds the held
 * flags from the current touches, folds them into two axes and two buttons, and hands changes to
 * InputKit; the car itself is never called to drive it. The overlay pass then reads those flags to
 * highlight buttons. Hit testing and drawing share one set of placements, so a moved button
 * responds where it is seen.
 */
#include "kits/vehicle/VehicleDashboard.h"

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/ScreenScale.h"
#include "kits/input/InputKit.h"
#include "kits/vehicle/VehicleKitSettings.h"

#include <algorithm>
#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(VehicleDashboard)

void VehicleDashboard::describe(TypeBuilder<VehicleDashboard>& t)
{
    t.field("controller", &VehicleDashboard::controller)
        .field("alwaysShowTouchControls", &VehicleDashboard::alwaysShowTouchControls)
        .field("panelColor", &VehicleDashboard::panelColor)
        .field("heldColor", &VehicleDashboard::heldColor)
        .field("buttonTexture", &VehicleDashboard::buttonTexture)
        .field("iconSteerLeft", &VehicleDashboard::iconSteerLeft)
        .field("iconSteerRight", &VehicleDashboard::iconSteerRight)
        .field("iconBrake", &VehicleDashboard::iconBrake)
        .field("iconThrottle", &VehicleDashboard::iconThrottle)
        .field("iconHandbrake", &VehicleDashboard::iconHandbrake)
        .field("iconGetOut", &VehicleDashboard::iconGetOut)
        .method("Show", &VehicleDashboard::show)
        .method("Hide", &VehicleDashboard::hide);
}

namespace
{
// Indexed by Control, so the order here has to match the enum.
constexpr const char* CONTROL_LABELS[] = {"<", ">", "BRAKE", "GAS", "HAND", "OUT"};
} // namespace

// Gates both reading and drawing, so a button that is not shown cannot be pressed either.
bool VehicleDashboard::touchControlsShown() const
{
    return alwaysShowTouchControls || VehicleKitSettings::get().isMobile() || InputKit::controlsShown();
}

// Offsets run from a lower corner of the safe area to the button's centre, y upward; a negative x
// reaches inward from the right edge.
VehicleDashboard::Placement VehicleDashboard::defaultPlacement(Control c)
{
    // Thumb-sized buttons in the lower corners: 130 reference pixels, 24 apart and from the edges.
    constexpr float size = 130.0f, margin = 24.0f;
    // first is 24 + 65 = 89 and second is 48 + 195 = 243, so neighbouring buttons span 24 to 154
    // and 178 to 308, leaving the 24 gap.
    constexpr float first = margin + size * 0.5f, second = margin * 2 + size * 1.5f;
    switch (c)
    {
    case STEER_LEFT:
        return {{first, first}, {size, size}};
    case STEER_RIGHT:
        return {{second, first}, {size, size}};
    case BRAKE:
        return {{-second, first}, {size, size}};
    // Taller than the brake at 169, so its centre is raised to 108.5 to keep the lower edge at 24.
    case THROTTLE:
        return {{-first, margin + size * 0.65f}, {size, size * 1.3f}};
    // Stands above the brake: 104 high and centred at 230, it starts at 178, which is 24 over the
    // brake's top at 154.
    case HANDBRAKE:
        return {{-second, margin * 2 + size * 1.4f}, {size, size * 0.8f}};
    case GET_OUT:
        // Where the on-foot get-in button stands (the right edge, just above the middle), well
        // above the pedals so a thumb on the gas never reaches it.
        return {{-100.0f, 420.0f}, {120.0f, 120.0f}};
    default:
        return {};
    }
}

const char* VehicleDashboard::controlName(Control c)
{
    constexpr const char* names[] = {"SteerLeft", "SteerRight", "Brake", "Throttle", "Handbrake", "GetOut"};
    // An index outside the enum gives an empty string instead of reading past the table.
    return c >= 0 && c < CONTROL_COUNT ? names[c] : "";
}

void VehicleDashboard::resetPlacements()
{
    for (int c = 0; c < CONTROL_COUNT; ++c)
    {
        _placements[c] = defaultPlacement(static_cast<Control>(c));
    }
}

// Offset and size are both scaled by s, so the layout keeps its proportions. With s = 1 and the
// safe area ending at y = 1080, an offset of 89 and a height of 130 give a centre at 991 and a
// rectangle from 926 to 1056.
Rect VehicleDashboard::rectOf(Control c, const Placement& p, float w, float h)
{
    const float s = ScreenScale::factor(w, h);
    const Rect safe = Screen::safeArea(w, h);
    const float cornerX = keepsToRightCorner(c) ? safe.xMax() : safe.x;
    const Vec2 centre(cornerX + p.offset.x * s, safe.yMax() - p.offset.y * s); // overlay pixels are y down
    const Vec2 size = p.size * s;
    return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

// Answers for the default layout only; placedRect follows buttons that have been moved.
Rect VehicleDashboard::controlRect(Control c, float w, float h) { return rectOf(c, defaultPlacement(c), w, h); }

Rect VehicleDashboard::placedRect(Control c, float w, float h) const { return rectOf(c, _placements[c], w, h); }

std::string VehicleDashboard::speedText() const
{
    const VehicleController* c = controller.get();
    return std::to_string(static_cast<int>(std::lround(c ? c->speedKmh() : 0.0f))) + " km/h";
}

// Shows a dash when no controller is set or its engine is off, whatever gear it reports.
std::string VehicleDashboard::gearText() const
{
    const VehicleController* c = controller.get();
    if (!c || !c->engineRunning)
    {
        return "-";
    }
    return c->gear() < 0 ? "R" : std::to_string(c->gear());
}

void VehicleDashboard::onUpdate()
{
    // Held flags describe one frame only; without this reset a lifted finger would leave its
    // button pressed.
    for (bool& h : _held)
    {
        h = false;
    }
    if (touchControlsShown())
    {
        readTouches();
    }
    else
    {
        // Forgets the finger while the controls are hidden, so it cannot resume its press when
        // they return.
        _getOutFinger = -1;
    }
    // Opposite buttons cancel: gas and brake together give 0, as do both steering buttons.
    const float vertical = (_held[THROTTLE] ? 1.0f : 0.0f) - (_held[BRAKE] ? 1.0f : 0.0f);
    const float horizontal = (_held[STEER_RIGHT] ? 1.0f : 0.0f) - (_held[STEER_LEFT] ? 1.0f : 0.0f);
    feedInput(vertical, horizontal, _held[HANDBRAKE], _held[GET_OUT]);
}

void VehicleDashboard::readTouches()
{
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    bool getOutFingerDown = false;
    for (const Touch& t : Input::touches())
    {
        if (!t.isDown())
        {
            continue;
        }
        const Vec2 p(t.position.x, h - t.position.y); // touches are y up, the layout y down
        // Only a finger that comes down on the get-out button works it: a thumb sliding off the
        // gas never throws the player out of a moving car.
        if (t.phase == TouchPhase::Began && _getOutFinger < 0 && placedRect(GET_OUT, w, h).contains(p))
        {
            _getOutFinger = t.fingerId;
        }
        if (t.fingerId == _getOutFinger)
        {
            // This finger keeps the button held even after sliding off it, and the continue stops
            // it from also working a pedal.
            getOutFingerDown = true;
            continue;
        }
        // Pedals and steering answer any finger over them, so a thumb can slide from one to another.
        for (int c = 0; c < GET_OUT; ++c)
        {
            // Keeps what an earlier finger set; a plain assignment would let the last touch
            // release buttons others hold.
            _held[c] = _held[c] || placedRect(static_cast<Control>(c), w, h).contains(p);
        }
    }
    // Once its finger is no longer down, the button is free for a new one to claim.
    _getOutFinger = getOutFingerDown ? _getOutFinger : -1;
    _held[GET_OUT] = getOutFingerDown;
}

// The last values sent are remembered here, so while the buttons stay unchanged nothing is written
// to InputKit.
void VehicleDashboard::feedInput(float vertical, float horizontal, bool handbrake, bool getOut)
{
    // Only changes are passed on: the kit keeps a set value until it is set again.
    if (vertical != _vertical)
    {
        InputKit::setAxis("Vertical", vertical);
        _vertical = vertical;
    }
    if (horizontal != _horizontal)
    {
        InputKit::setAxis("Horizontal", horizontal);
        _horizontal = horizontal;
    }
    if (handbrake != _handbrake)
    {
        InputKit::setButton("Handbrake", handbrake);
        _handbrake = handbrake;
    }
    if (getOut != _getOut)
    {
        InputKit::setButton("InOutCar", getOut); // the get-in/get-out press, as the key gives it
        _getOut = getOut;
    }
}

// Releases everything, since no further update would: a pedal held at this moment would otherwise
// stay pressed in InputKit.
void VehicleDashboard::onDisable()
{
    for (bool& h : _held)
    {
        h = false;
    }
    _getOutFinger = -1;
    feedInput(0.0f, 0.0f, false, false);
}

void VehicleDashboard::onOverlay()
{
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float s = ScreenScale::factor(w, h);
    const Rect safe = Screen::safeArea(w, h);
    // Centred at the bottom, 72 high and starting 96 up, which leaves 24 below it; speed takes the
    // left three quarters, gear the rest.
    const Rect speed{safe.center().x - 110.0f * s, safe.yMax() - 96.0f * s, 220.0f * s, 72.0f * s};
    Overlay::rect(speed, panelColor);
    LabelStyle big;
    big.fontSize = 30.0f * s;
    big.alignment = TextAlign::MiddleCenter;
    big.wrap = false;
    Overlay::label({speed.x, speed.y, speed.width * 0.75f, speed.height}, speedText(), big);
    Overlay::label({speed.x + speed.width * 0.75f, speed.y, speed.width * 0.25f, speed.height}, gearText(), big);
    if (touchControlsShown())
    {
        drawTouchControls(w, h);
    }
}

void VehicleDashboard::drawTouchControls(float w, float h) const
{
    const float s = ScreenScale::factor(w, h);
    LabelStyle small;
    small.fontSize = 22.0f * s;
    small.alignment = TextAlign::MiddleCenter;
    small.wrap = false;
    for (int c = 0; c < CONTROL_COUNT; ++c)
    {
        const Rect r = placedRect(static_cast<Control>(c), w, h);
        const Asset<Texture>* icons[] = {&iconSteerLeft, &iconSteerRight, &iconBrake,
                                         &iconThrottle,  &iconHandbrake,  &iconGetOut};
        const Asset<Texture>& icon = *icons[c];
        // Decided per button: one missing icon turns only that button into a plain labelled
        // rectangle.
        if (!buttonTexture || !icon)
        {
            Overlay::rect(r, _held[c] ? heldColor : panelColor);
            Overlay::label(r, CONTROL_LABELS[c], small);
            continue;
        }
        // A round face in the middle of the control's rectangle, the icon on it.
        const float d = std::min(r.width, r.height);
        // The largest centred square: a 130 by 169 pedal gets a 130 face starting 19.5 down, while
        // touches still count over the whole rectangle.
        const Rect face{r.x + (r.width - d) * 0.5f, r.y + (r.height - d) * 0.5f, d, d};
        // Tint is shared overlay state, so it is put back after each button to keep later drawing
        // uncoloured by it.
        const Color previous = Overlay::tint();
        Overlay::setTint(_held[c] ? heldColor : Color{1.0f, 1.0f, 1.0f, 0.6f});
        Overlay::texture(face, *buttonTexture.data);
        Overlay::setTint(Color{1.0f, 1.0f, 1.0f, 0.9f});
        const float k = d * 0.55f;
        Overlay::texture({face.x + (d - k) * 0.5f, face.y + (d - k) * 0.5f, k, k}, *icon.data);
        Overlay::setTint(previous);
    }
}
} // namespace bt
