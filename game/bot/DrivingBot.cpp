#include "game/bot/DrivingBot.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/data/BasicFunctions.h"
#include "kits/input/InputKit.h"
#include "kits/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game
{
namespace
{
constexpr float JOIN_REACH = 40.0f;      // metres to the nearest lane it will drive to
constexpr float REJOIN_DISTANCE = 8.0f;  // pushed this far off its route, it looks for a lane again
constexpr float PLAN_MARGIN = 10.0f;     // route planned beyond what the sensor and steering need
constexpr float SAMPLE_STEP = 3.0f;      // metres between the points the sensor's line is made of
constexpr float STRAIGHT_DEGREES = 3.0f; // sensor points on a straight line are merged
constexpr float CURVE_STEP = 2.0f;
constexpr float CURVE_LOOK = 30.0f;
constexpr float PASS_RAMP = 8.0f;   // metres over which it pulls back into its lane
constexpr float HELD_SPEED = 0.5f;  // m/s: standing
constexpr float HOLD_MARGIN = 1.5f; // metres beyond the stop gap that still count as held up
constexpr float REAR_LOOK = 3.0f;   // metres behind the bumper it looks while backing up ...
constexpr float REAR_ROOM = 0.6f;   // ... and stops this near to what is there
constexpr float PASS_SWING = 0.7f;  // steering while backing up that swings the nose toward the other lane
constexpr float REVERSE = -0.5f;

bt::Vec3 flatDirection(const bt::Vec3& v)
{
    const bt::Vec3 f = onGround(v);
    const float n = bt::math::length(f);
    return n > 1e-5f ? f / n : bt::Vec3(0.0f);
}

// The speed from which a car braking at `decel` stops within `distance`.
float stoppingSpeed(float distance, float decel) { return std::sqrt(2.0f * decel * std::max(0.0f, distance)); }

// Throttle (+) or brake (-) toward the target speed. Standing, it lets go: a negative input would
// put the car into reverse, and a car with no throttle holds still by itself.
float pedalFor(float target, float speed)
{
    const float error = target - speed;
    if (target < 0.2f && speed < 1.0f)
    {
        return 0.0f;
    }
    if (error > 0.0f)
    {
        return std::clamp(0.1f + 0.4f * error, 0.0f, 1.0f);
    }
    if (error > -0.5f || speed < 1.0f)
    {
        return 0.0f; // the engine's braking is enough
    }
    return -std::clamp(0.6f * -error, 0.2f, 1.0f);
}
} // namespace

DrivingBot::DrivingBot(RoadMap map, DrivingBotSettings settings)
    : _map(std::move(map)), _settings(settings), _route(_map, settings.seed, settings.straightChance),
      _sensor(settings.sensor)
{
}

DrivingBot::~DrivingBot() { send({}); }

void DrivingBot::drive(bt::VehicleController& car)
{
    _car = bt::Ref<bt::VehicleController>(&car);
    _route.clear();
    _mode = Mode::Cruising;
    _waited = _backing = _passLeft = 0.0f;
    _passes = 0;
    measureCar(car);
}

void DrivingBot::release()
{
    _car = {};
    _route.clear();
    _mode = Mode::Idle;
    send({});
}

void DrivingBot::measureCar(bt::VehicleController& car)
{
    const bt::Transform& root = car.transform();
    const bt::Vec3 forward = root.forward();
    if (bt::Transform* body = BasicFunctions::GetTransformInChildsByTag(car.transform(), "VehicleCollider"))
    {
        if (const bt::BoxCollider* box = body->object().getComponent<bt::BoxCollider>())
        {
            const bt::Vec3 nose = body->transformPoint(box->center + bt::Vec3(0, 0, box->size.z * 0.5f));
            _halfLength = std::max(1.0f, glm::dot(nose - root.position(), forward));
        }
    }
    const bt::Transform* front = car.wheelTransform(bt::WheelPosition::FrontLeft);
    const bt::Transform* rear = car.wheelTransform(bt::WheelPosition::RearLeft);
    if (front && rear)
    {
        _wheelbase = std::max(1.0f, glm::dot(front->position() - rear->position(), forward));
    }
}

void DrivingBot::update(float dt)
{
    bt::VehicleController* car = _car.get();
    if (!car)
    {
        if (_mode != Mode::Idle)
        {
            release();
        }
        return;
    }
    const bt::Transform& t = car->transform();
    const bt::RigidBody* body = car->getComponent<bt::RigidBody>();
    const float turnRate = body ? std::abs(body->angularVelocity().y) : 0.0f;
    const Pose pose{t.position(), flatDirection(t.forward()), car->forwardSpeed(), turnRate};
    if (!keepOnRoute(pose))
    {
        _mode = Mode::Idle;
        send({});
        return;
    }
    look(pose);
    updateMode(pose, dt);
    send(_mode == Mode::BackingUp ? backUp(pose) : cruise(pose));
}

bool DrivingBot::keepOnRoute(const Pose& pose)
{
    if (_route.joined() && _route.offRoute(pose.at) > REJOIN_DISTANCE + (passing() ? _settings.passOffset : 0.0f))
    {
        _route.clear();
        _passLeft = 0.0f;
    }
    if (!_route.joined() && !_route.join(pose.at, pose.forward, JOIN_REACH))
    {
        return false;
    }
    _route.advance(pose.at, _halfLength + std::max(_settings.sensorRange, CURVE_LOOK) + PLAN_MARGIN);
    return true;
}

void DrivingBot::look(const Pose& pose)
{
    // The line the car is about to drive, from where it stands, with its straight runs merged so
    // that the sensor sweeps each only once.
    _path.clear();
    _path.push_back(pose.at);
    const float length = std::min(_halfLength + _settings.sensorRange, _route.lengthAhead(pose.at));
    for (float s = SAMPLE_STEP; s < length + SAMPLE_STEP; s += SAMPLE_STEP)
    {
        const bt::Vec3 p = routePoint(pose, std::min(s, length));
        if (_path.size() >= 2 && bt::math::angle(onGround(_path.back() - _path[_path.size() - 2]),
                                                 onGround(p - _path.back())) < STRAIGHT_DEGREES)
        {
            _path.back() = p;
            continue;
        }
        _path.push_back(p);
    }
    const Sighting seen = _sensor.look(car()->object(), _path, _halfLength - 0.3f);
    _gap = seen.seen() ? seen.along - _halfLength : std::numeric_limits<float>::infinity();
    _obstacle = seen.object;
    // The end of a route that cannot be planned on (a dead end) is as good as a wall.
    const float end = _route.lengthAhead(pose.at) - _halfLength;
    const float clear = std::min(_gap, end + _settings.stopGap);
    _targetSpeed = std::min({_settings.townSpeedKmh / 3.6f, cornerLimit(pose),
                             stoppingSpeed(clear - _settings.stopGap, _settings.brakeDecel)});
}

float DrivingBot::cornerLimit(const Pose& pose) const
{
    // Still turning, it does not speed up past what the turn allows (out of a corner, say) ...
    float limit = pose.turnRate > 0.05f ? _settings.sideAccel / pose.turnRate : std::numeric_limits<float>::infinity();
    // ... and slows in time for the curves of the road ahead.
    bt::Vec3 a = routePoint(pose, 0.0f);
    bt::Vec3 b = routePoint(pose, CURVE_STEP);
    for (float s = CURVE_STEP; s <= CURVE_LOOK; s += CURVE_STEP)
    {
        const bt::Vec3 c = routePoint(pose, s + CURVE_STEP);
        const float turn = bt::math::angle(onGround(b - a), onGround(c - b)) * bt::math::DEG2RAD;
        if (turn > 0.01f)
        {
            const float radius = CURVE_STEP / turn;
            const float inCurve = std::sqrt(_settings.sideAccel * radius);
            limit = std::min(limit, std::sqrt(inCurve * inCurve + 2.0f * _settings.cornerDecel * (s - CURVE_STEP)));
        }
        a = b;
        b = c;
    }
    return limit;
}

void DrivingBot::updateMode(const Pose& pose, float dt)
{
    if (_mode == Mode::BackingUp)
    {
        const std::vector<bt::Vec3> behind{pose.at, pose.at - pose.forward * (_halfLength + REAR_LOOK)};
        const Sighting rear = _sensor.look(car()->object(), behind, _halfLength - 0.3f);
        _backing -= dt;
        if (_backing <= 0.0f || groundDistance(_backFrom, pose.at) >= _settings.backUpDistance ||
            rear.along - _halfLength < REAR_ROOM)
        {
            _mode = Mode::Cruising;
            _passLeft = _passNext ? _settings.stopGap + 4.0f * _halfLength + _settings.passLength : 0.0f;
        }
        return;
    }
    const bool held = _gap < _settings.stopGap + HOLD_MARGIN && std::abs(pose.speed) < HELD_SPEED;
    _waited = held ? _waited + dt : 0.0f;
    _mode = held ? Mode::Waiting : Mode::Cruising;
    _passLeft = std::max(0.0f, _passLeft - std::max(0.0f, pose.speed) * dt);
    if (_waited > _settings.passAfter)
    {
        // Held up: back off, the nose swinging toward the other lane, and go round in it (or, held
        // up there too, back into its own). Backing up with the wheels to the right swings the
        // nose left.
        _passNext = !passing();
        _passes += _passNext ? 1 : 0;
        _backSteer = _passNext ? PASS_SWING : -PASS_SWING;
        _mode = Mode::BackingUp;
        _backing = _settings.backUpSeconds;
        _backFrom = pose.at;
        _waited = 0.0f;
    }
}

DrivingBot::Output DrivingBot::cruise(const Pose& pose) const
{
    const float ahead = _settings.lookAhead + _settings.lookAheadTime * std::max(0.0f, pose.speed);
    return {pedalFor(_targetSpeed, pose.speed), steerToward(pose, routePoint(pose, ahead))};
}

DrivingBot::Output DrivingBot::backUp(const Pose& pose) const
{
    return {pose.speed > -_settings.backUpSpeed ? REVERSE : 0.0f, _backSteer};
}

float DrivingBot::steerToward(const Pose& pose, const bt::Vec3& point) const
{
    // Pure pursuit from the rear axle: the wheel angle that puts the car on an arc through the point.
    const bt::Vec3 rear = pose.at - pose.forward * (_wheelbase * 0.5f);
    const bt::Vec3 to = onGround(point - rear);
    const float distance = std::max(bt::math::length(to), 0.5f);
    const bt::Vec3 right = glm::cross(bt::math::up(), pose.forward);
    const float alpha = std::atan2(glm::dot(to, right), glm::dot(to, pose.forward));
    const float wheel = std::atan(2.0f * _wheelbase * std::sin(alpha) / distance) * bt::math::RAD2DEG;
    const bt::VehicleTuning& tuning = car()->tuning;
    const float fade = bt::math::clamp01(car()->speedKmh() / std::max(tuning.steerFadeKmh, 1.0f));
    const float lock = bt::math::lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle, fade);
    return lock > 0.0f ? std::clamp(wheel / lock, -1.0f, 1.0f) : 0.0f;
}

bt::Vec3 DrivingBot::routePoint(const Pose& pose, float distance) const
{
    const bt::Vec3 p = _route.pointAhead(pose.at, distance);
    const float offset = lateralOffset(distance);
    if (offset <= 0.0f)
    {
        return p;
    }
    const bt::Vec3 along = flatDirection(_route.pointAhead(pose.at, distance + 1.0f) - p);
    return p - glm::cross(bt::math::up(), along) * offset;
}

float DrivingBot::lateralOffset(float distance) const
{
    if (_passLeft <= 0.0f)
    {
        return 0.0f;
    }
    return _settings.passOffset * bt::math::clamp01(1.0f - (distance - _passLeft) / PASS_RAMP);
}

void DrivingBot::send(const Output& out)
{
    bt::InputKit::setAxis(this, "Vertical", out.throttle);
    bt::InputKit::setAxis(this, "Horizontal", out.steering);
}
} // namespace game
