// A small driver for the car the player sits in: it follows the road's lanes (crossing some
// crossroads, turning at others), holds a town speed, slows for corners, brakes for whatever its
// sensor sees in the way, and goes round something that stays in the way (backing off first, then
// in the other lane). It drives the way the player does, through InputKit's "Vertical" and "Horizontal"
// axes (under its own owner, added to the player's), so the car only obeys it while the player is
// at the wheel. Call update() once a frame before the frame runs.
//
//   DrivingBot bot(RoadMap::fromScene(world));
//   bot.drive(car);                          // the player's car, once the player is in it
//   for (...) { bot.update(dt); world.frame(dt); }
#pragma once

#include "game/bot/ObstacleSensor.h"
#include "game/bot/RoadMap.h"
#include "game/bot/RoutePlan.h"

#include <cstdint>
#include <vector>

namespace bt
{
class VehicleController;
}

namespace game
{
struct DrivingBotSettings
{
    float townSpeedKmh = 35.0f;  // on a clear straight; below a hard crash's speed
    float sideAccel = 3.5f;      // m/s² of cornering it allows itself
    float brakeDecel = 4.0f;     // m/s² it plans its stops with
    float cornerDecel = 2.5f;    // m/s² it slows down for a corner with
    float stopGap = 3.0f;        // metres it keeps to what is in its way
    float lookAhead = 3.0f;      // metres to the point it steers at, standing ...
    float lookAheadTime = 0.3f;  // ... and this many seconds of travel more
    float sensorRange = 30.0f;   // metres beyond the bumper it looks
    float passAfter = 5.0f;      // seconds stopped behind something before it goes round it
    float passOffset = 3.5f;     // metres to the left it goes round (the other lane)
    float passLength = 10.0f;    // metres beyond it before pulling back in
    float backUpSeconds = 2.0f;  // at most ...
    float backUpDistance = 3.0f; // ... to back this far
    float backUpSpeed = 2.0f;    // m/s
    float straightChance = 0.5f; // at a crossroads, the chance of crossing it rather than turning
    uint32_t seed = 1;
    SensorSettings sensor = SensorSettings::Default();

    static DrivingBotSettings Default() { return {}; }
};

class DrivingBot
{
public:
    enum class Mode
    {
        Idle,     // no car, or no lane near it
        Cruising, // along the route
        Waiting,  // stopped for something in the way
        BackingUp // reversing to make room for going round, or for getting back into its lane
    };

    explicit DrivingBot(RoadMap map, DrivingBotSettings settings = DrivingBotSettings::Default());
    ~DrivingBot();
    DrivingBot(const DrivingBot&) = delete;
    DrivingBot& operator=(const DrivingBot&) = delete;

    // Drives this car from the next update on (its route planned from where it stands).
    void drive(bt::VehicleController& car);
    // Lets go of the car and of the axes.
    void release();
    void update(float dt);

    Mode mode() const { return _mode; }
    bool passing() const { return _passLeft > 0.0f; }
    float targetSpeedKmh() const { return _targetSpeed * 3.6f; }
    // Metres from the bumper to what the sensor saw last (infinity: the way was clear).
    float obstacleGap() const { return _gap; }
    // What it saw there (none when the way was clear or the thing is gone).
    bt::SceneObject* obstacle() const { return _obstacle.get(); }
    // How often it went round something that stayed in its way since it took the car.
    int passes() const { return _passes; }
    const RoadMap& map() const { return _map; }
    const RoutePlan& route() const { return _route; }

private:
    struct Pose
    {
        bt::Vec3 at;
        bt::Vec3 forward; // flat
        float speed;      // m/s along the nose
        float turnRate;   // radians per second about the vertical
    };
    struct Output
    {
        float throttle = 0.0f;
        float steering = 0.0f;
    };

    bt::VehicleController* car() const { return _car.get(); }
    bool keepOnRoute(const Pose& pose);
    void look(const Pose& pose);
    float cornerLimit(const Pose& pose) const;
    void updateMode(const Pose& pose, float dt);
    Output cruise(const Pose& pose) const;
    Output backUp(const Pose& pose) const;
    float steerToward(const Pose& pose, const bt::Vec3& point) const;
    // The route point `distance` ahead, shifted into the other lane while going round something.
    bt::Vec3 routePoint(const Pose& pose, float distance) const;
    float lateralOffset(float distance) const;
    void send(const Output& out);
    void measureCar(bt::VehicleController& car);

    RoadMap _map;
    DrivingBotSettings _settings;
    RoutePlan _route;
    ObstacleSensor _sensor;
    bt::Ref<bt::VehicleController> _car;
    Mode _mode = Mode::Idle;
    float _halfLength = 2.3f; // centre to bumper
    float _wheelbase = 2.9f;
    float _targetSpeed = 0.0f;
    float _gap = 0.0f;
    bt::ObjectRef _obstacle;
    float _waited = 0.0f;  // seconds stopped for an obstacle
    float _backing = 0.0f; // seconds of backing up left
    float _backSteer = 0.0f;
    bt::Vec3 _backFrom{0.0f}; // where the backing up began
    bool _passNext = false;   // going round once the backing up is done
    float _passLeft = 0.0f;   // metres left in the other lane
    int _passes = 0;
    std::vector<bt::Vec3> _path; // reused each update
};
} // namespace game
