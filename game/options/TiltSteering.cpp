#include "game/options/TiltSteering.h"

#include "engine/input/Accelerometer.h"
#include "engine/render/Screen.h"
#include "game/common/SceneLinks.h"
#include "game/common/Controls.h"
#include "kits/input/InputKit.h"
#include "kits/vehicle/VehicleDashboard.h"

#include <algorithm>
#include <cmath>

namespace game
{
BT_REGISTER_COMPONENT(TiltSteering)

void TiltSteering::describe(bt::TypeBuilder<TiltSteering>& t)
{
    t.field("deadZone", &TiltSteering::deadZone)
        .field("maxAngle", &TiltSteering::maxAngle)
        .field("smoothing", &TiltSteering::smoothing);
}

bool TiltSteering::available() { return bt::Accelerometer::available(); }

float TiltSteering::rollDegrees(bt::Vec3 a, bool portrait)
{
    // Upright, gravity ("up" as the sensor reads it) lies along the device's axis that points up:
    // x held in landscape, y in portrait, to one side or the other. Turning the device like a wheel
    // moves it towards the other axis; which side the up axis points to says which way round the
    // device is held.
    const float along = portrait ? a.y : a.x;
    const float towards = portrait ? -a.x : a.y; // clockwise, the up direction moves onto this
    const float upright = std::fabs(along);
    if (upright + std::fabs(towards) < 1.0f) // lying flat: no wheel to turn
    {
        return 0.0f;
    }
    const float side = along < 0.0f ? -1.0f : 1.0f;
    return glm::degrees(std::atan2(towards * side, upright));
}

float TiltSteering::steeringFor(float roll, float deadZone, float maxAngle)
{
    const float dead = std::max(0.0f, deadZone);
    const float full = std::max(dead + 1.0f, maxAngle);
    const float past = std::fabs(roll) - dead;
    if (past <= 0.0f)
    {
        return 0.0f;
    }
    return std::copysign(std::min(1.0f, past / (full - dead)), roll);
}

void TiltSteering::refreshOption() { _on = Controls::tiltSteering(); }

void TiltSteering::release()
{
    if (_steering != 0.0f)
    {
        bt::InputKit::setAxis(this, "Horizontal", 0.0f);
    }
    _steering = 0.0f;
    _roll = 0.0f;
}

void TiltSteering::onUpdate()
{
    if (!_on || !available())
    {
        release();
        return;
    }
    const SceneLinks* game = SceneLinks::of(world());
    const bt::SceneObject* panel = game ? game->carControls.get() : nullptr;
    const bool driving =
        panel ? panel->activeInHierarchy() : world().findObjectOfType<bt::VehicleDashboard>() != nullptr;
    const std::optional<bt::Vec3> reading = driving ? bt::Accelerometer::read() : std::nullopt;
    if (!reading)
    {
        release();
        return;
    }
    const float roll = rollDegrees(*reading, bt::Screen::height() > bt::Screen::width());
    // Smoothed by real time, so a slowed or paused game does not make the wheel sluggish.
    const float dt = bt::Time::unscaledDeltaTime();
    const float k = smoothing > 0.0f ? 1.0f - std::exp(-dt / smoothing) : 1.0f;
    _roll += (roll - _roll) * k;
    const float steer = steeringFor(_roll, deadZone, maxAngle);
    if (steer != _steering)
    {
        bt::InputKit::setAxis(this, "Horizontal", steer);
        _steering = steer;
    }
}
} // namespace game
