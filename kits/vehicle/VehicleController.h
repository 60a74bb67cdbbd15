// Drives a car by physics: a Bullet raycast vehicle on the car root's rigid body, with four wheels,
// an automatic gearbox, brakes, a handbrake and steering that narrows with speed.
//
//   Car (VehicleController, RigidBody)           the car root
//     Body / Collider (BoxCollider, "VehicleCollider")
//     FrontLeftWheel, FrontRightWheel, RearLeftWheel, RearRightWheel   the visible wheels
//
// Switched off, the controller leaves the car alone (a traffic car riding its spline with a
// kinematic body); switched on with a dynamic body, it drives it. The same holds while the body is
// kinematic: the vehicle only acts on a simulated body. The driver's input (InputKit "Vertical",
// "Horizontal", "Handbrake") is taken only while canControl is set; otherwise code may drive the
// car with drive(). A car nobody drives (no driver, no code throttle) has its parking brake on: left
// rolling it comes to rest, and it stays put, though a push still moves it. Without the engine
// running the throttle does nothing; the message "StartEngine" starts it.
//
// The wheels' rest poses in content mark where the wheels sit with the suspension at rest; they
// are moved, steered and spun with the simulation while the controller drives.
#pragma once

#include "engine/core/Core.h"
#include "kits/vehicle/VehicleTuning.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class btRaycastVehicle;
class btRigidBody;

namespace bt
{
class RigidBody;
struct Drivetrain;
namespace detail
{
class RestingVehicle;
class WheelRaycaster;
} // namespace detail

enum class WheelPosition
{
    FrontLeft,
    FrontRight,
    RearLeft,
    RearRight
};

// What the car is asked to do in one step: throttle forward (+) or backward (-), steering to the
// right (+) or left (-), both -1..1, and the handbrake.
struct DriveInput
{
    float throttle = 0.0f;
    float steering = 0.0f;
    bool handbrake = false;
    bool digitalSteering = false; // from keys (all or nothing): ramped in and out
};

class VehicleController : public Component
{
    BT_COMPONENT(VehicleController, Component)
public:
    VehicleController();
    ~VehicleController() override;

    // ---- designer settings
    // The visible wheels; when unset, found below the car by these names.
    ObjectRef frontLeftWheel;
    ObjectRef frontRightWheel;
    ObjectRef rearLeftWheel;
    ObjectRef rearRightWheel;
    VehicleTuning tuning = VehicleTuning::Default();
    // The car takes the driver's input (set while the player drives it).
    bool canControl = false;
    bool engineRunning = false;

    static void describe(TypeBuilder<VehicleController>& t);

    // ---- operations
    void startEngine() { engineRunning = true; }
    void stopEngine() { engineRunning = false; }
    // Input from code (tests, scripted cars), used while canControl is off; kept until changed.
    void drive(const DriveInput& input) { _codeInput = input; }
    void drive(float throttle, float steering, bool handbrake = false) { drive({throttle, steering, handbrake}); }

    // ---- state
    Transform* wheelTransform(WheelPosition wheel) const;
    // Front left, front right, rear left, rear right (null where a wheel is missing).
    std::array<Transform*, 4> wheelTransforms() const;
    // Speed over the ground in km/h (never negative), and the signed speed along the car's nose.
    float speedKmh() const;
    float forwardSpeed() const;
    int gear() const; // -1 reverse, 1.. forward
    float engineRpm() const;
    float steerAngle() const { return _steerAngle; } // degrees, positive to the right
    // The input the car acted on in its latest step.
    const DriveInput& lastInput() const { return _input; }
    // A Bullet vehicle is driving the car now (enabled, dynamic body, in the physics world).
    bool isDriving() const { return _vehicle != nullptr; }
    // Parked and at rest: the chassis sleeps and the car costs nothing until it is touched, hit,
    // pushed, moved by code, switched to physics or driven again.
    bool isAsleep() const;
    bool wheelOnGround(WheelPosition wheel) const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onUpdate() override;

private:
    struct WheelRest
    {
        Vec3 localPosition{0.0f}; // in the car root's frame
        Quat localRotation{1, 0, 0, 0};
        Quat ownLocalRotation{1, 0, 0, 0}; // relative to the wheel's own parent
        Vec3 ownLocalPosition{0.0f};
        bool found = false;
    };

    void findParts();
    void step(float dt);
    bool ensureVehicle();
    void buildVehicle(btRigidBody& chassis);
    void removeVehicle();
    void refreshIgnored();
    DriveInput readInput() const;
    bool handbraked(int wheel) const; // the handbrake holds this wheel in this step
    void applyDrive(float dt);
    void applySteering(float dt);
    float rampedSteering(float dt);
    float keyLockShare() const;
    // How far the speed has narrowed the steering, 0 standing to 1 at steerFadeKmh, and the
    // steering lock in degrees at that speed.
    float steerFade() const;
    float steerLock() const;
    int groundedWheels() const; // wheels touching the ground in the latest step
    void applyResistance(btRigidBody& chassis);
    void holdStill(btRigidBody& chassis);
    void restIfParked(bool wanted, float dt);
    void placeWheels();
    void restoreWheels();

    Ref<RigidBody> _body;
    std::vector<RigidBody*> _riders; // reused each step
    std::array<WheelRest, 4> _rest;
    std::unique_ptr<detail::WheelRaycaster> _raycaster;
    std::unique_ptr<detail::RestingVehicle> _vehicle;
    std::unique_ptr<Drivetrain> _drivetrain;
    btRigidBody* _chassis = nullptr; // the Bullet body the vehicle was built on
    int _listener = -1;
    DriveInput _codeInput;
    DriveInput _input;
    float _steerAngle = 0.0f;
    float _restTime = 0.0f;                          // seconds parked and at rest so far
    float _steerInput = 0.0f;                        // the steering input after the key ramp
    std::array<std::optional<float>, 4> _lockedSpin; // spin angle of each wheel the handbrake holds
};
} // namespace bt
