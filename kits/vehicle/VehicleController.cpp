#include "kits/vehicle/VehicleController.h"

#include "engine/core/Application.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "kits/vehicle/detail/DriverInput.h"
#include "kits/vehicle/Drivetrain.h"
#include "kits/vehicle/detail/RestingVehicle.h"
#include "kits/vehicle/detail/WheelRaycaster.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(VehicleController)

void VehicleController::describe(TypeBuilder<VehicleController>& t)
{
    t.field("frontLeftWheel", &VehicleController::frontLeftWheel)
        .onePerObject()
        .field("frontRightWheel", &VehicleController::frontRightWheel)
        .field("rearLeftWheel", &VehicleController::rearLeftWheel)
        .field("rearRightWheel", &VehicleController::rearRightWheel)
        .field("tuning", &VehicleController::tuning)
        .field("canControl", &VehicleController::canControl)
        .field("engineRunning", &VehicleController::engineRunning)
        .method("StartEngine", &VehicleController::startEngine)
        .method("StopEngine", &VehicleController::stopEngine);
}

namespace
{
constexpr const char* WHEEL_NAMES[] = {"FrontLeftWheel", "FrontRightWheel", "RearLeftWheel", "RearRightWheel"};
constexpr float STILL_SPEED = 1.0f;  // m/s: below this, reverse means backing up rather than braking
constexpr float PARKED_SPEED = 0.5f; // m/s: a car without throttle holds still below this
constexpr float REST_KMH = 0.3f;     // over the ground: a parked car slower than this is at rest
constexpr float REST_TURN = 0.05f;   // rad/s
constexpr float REST_SECONDS = 1.0f; // at rest this long, a parked car sleeps

btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }

bool isFront(int wheel) { return wheel < 2; }

bool isDriven(DriveWheels drive, int wheel)
{
    return drive == DriveWheels::All || (drive == DriveWheels::Front) == isFront(wheel);
}
} // namespace

VehicleController::VehicleController() : _drivetrain(std::make_unique<Drivetrain>()) {}

VehicleController::~VehicleController() = default;

Transform* VehicleController::wheelTransform(WheelPosition wheel) const
{
    const ObjectRef* refs[] = {&frontLeftWheel, &frontRightWheel, &rearLeftWheel, &rearRightWheel};
    SceneObject* o = refs[static_cast<int>(wheel)]->get();
    return o ? &o->transform() : nullptr;
}

std::array<Transform*, 4> VehicleController::wheelTransforms() const
{
    return {wheelTransform(WheelPosition::FrontLeft), wheelTransform(WheelPosition::FrontRight),
            wheelTransform(WheelPosition::RearLeft), wheelTransform(WheelPosition::RearRight)};
}

float VehicleController::speedKmh() const
{
    const RigidBody* rb = _body.get();
    if (!rb)
    {
        return 0.0f;
    }
    // Along the car's floor: a car resting on its springs reads a small upward velocity between
    // steps (each step's suspension push cancels that step's gravity), which is no speed at all.
    const Vec3 v = rb->velocity();
    const Vec3 up = transform().up();
    return math::length(v - up * glm::dot(v, up)) * 3.6f;
}

float VehicleController::forwardSpeed() const
{
    const RigidBody* rb = _body.get();
    return rb ? glm::dot(rb->velocity(), transform().forward()) : 0.0f;
}

int VehicleController::gear() const { return _drivetrain->gear; }

float VehicleController::engineRpm() const { return engineRunning ? _drivetrain->rpm : 0.0f; }

bool VehicleController::wheelOnGround(WheelPosition wheel) const
{
    return _vehicle && _vehicle->getWheelInfo(static_cast<int>(wheel)).m_raycastInfo.m_isInContact;
}

int VehicleController::groundedWheels() const
{
    int grounded = 0;
    for (int i = 0; i < 4; ++i)
    {
        grounded += wheelOnGround(static_cast<WheelPosition>(i)) ? 1 : 0;
    }
    return grounded;
}

void VehicleController::onCreate() { findParts(); }

void VehicleController::findParts()
{
    _body = Ref<RigidBody>(getComponent<RigidBody>());
    ObjectRef* refs[] = {&frontLeftWheel, &frontRightWheel, &rearLeftWheel, &rearRightWheel};
    const Quat rootInverse = glm::inverse(transform().rotation());
    for (int i = 0; i < 4; ++i)
    {
        const Transform* named = *refs[i] ? nullptr : transform().findDeep(WHEEL_NAMES[i]);
        if (named)
        {
            *refs[i] = ObjectRef(&named->object());
        }
        WheelRest& rest = _rest[static_cast<size_t>(i)];
        if (SceneObject* w = refs[i]->get())
        {
            rest.localPosition = transform().inverseTransformPoint(w->transform().position());
            rest.localRotation = rootInverse * w->transform().rotation();
            rest.ownLocalPosition = w->transform().localPosition();
            rest.ownLocalRotation = w->transform().localRotation();
            rest.found = true;
        }
    }
    // A missing wheel still carries the car: mirror its partner on the axle, or guess a corner.
    for (int i = 0; i < 4; ++i)
    {
        WheelRest& rest = _rest[static_cast<size_t>(i)];
        const WheelRest& partner = _rest[static_cast<size_t>(i ^ 1)];
        if (rest.found)
        {
            continue;
        }
        Log::error("VehicleController on '" + name() + "': no " + WHEEL_NAMES[i] + " wheel; it rolls unseen");
        const float side = (i % 2 == 0) ? -1.0f : 1.0f;
        rest.localPosition = partner.found
                                 ? Vec3(-partner.localPosition.x, partner.localPosition.y, partner.localPosition.z)
                                 : Vec3(0.8f * side, tuning.wheelRadius, isFront(i) ? 1.3f : -1.3f);
    }
}

void VehicleController::onEnable()
{
    if (_listener < 0)
    {
        _listener = world().system<PhysicsWorld>().addStepListener([this](float dt) { step(dt); });
    }
}

void VehicleController::onDisable()
{
    if (_listener >= 0)
    {
        if (PhysicsWorld* physics = world().findSystem<PhysicsWorld>())
        {
            physics->removeStepListener(_listener);
        }
        _listener = -1;
    }
    if (_vehicle)
    {
        removeVehicle();
        restoreWheels();
    }
    _steerAngle = 0.0f;
    _steerInput = 0.0f;
    _lockedSpin = {};
}

void VehicleController::onDestroy() { onDisable(); }

bool VehicleController::ensureVehicle()
{
    RigidBody* rb = _body.get();
    btRigidBody* chassis = rb && rb->isActiveAndEnabled() && !rb->isKinematic() ? rb->bulletBody() : nullptr;
    if (_vehicle && chassis != _chassis)
    {
        // The body became kinematic or was rebuilt: let go of the old one first.
        removeVehicle();
        restoreWheels();
    }
    if (!chassis)
    {
        return false;
    }
    if (!_vehicle)
    {
        buildVehicle(*chassis);
    }
    return true;
}

void VehicleController::buildVehicle(btRigidBody& chassis)
{
    btDiscreteDynamicsWorld& dynamics = world().system<PhysicsWorld>().bulletWorld();
    _raycaster = std::make_unique<detail::WheelRaycaster>(dynamics, chassis);

    btRaycastVehicle::btVehicleTuning bt;
    bt.m_suspensionStiffness = tuning.suspensionStiffness;
    bt.m_suspensionCompression = tuning.dampingCompression;
    bt.m_suspensionDamping = tuning.dampingRelaxation;
    bt.m_maxSuspensionTravelCm = tuning.maxSuspensionTravelCm;
    bt.m_frictionSlip = tuning.frictionSlip;
    bt.m_maxSuspensionForce = tuning.maxSuspensionForce;
    _vehicle = std::make_unique<detail::RestingVehicle>(bt, &chassis, _raycaster.get());
    _vehicle->setCoordinateSystem(0, 1, 2);

    // Wheel geometry in the chassis body's own frame, from the rest poses in the car's frame.
    const btTransform bodyInverse = chassis.getWorldTransform().inverse();
    const btMatrix3x3 basisInverse = bodyInverse.getBasis();
    const Quat root = transform().rotation();
    const btVector3 down = basisInverse * toBt(root * Vec3(0, -1, 0));
    const btVector3 axle = basisInverse * toBt(root * Vec3(-1, 0, 0)); // makes the car's +Z forward
    for (int i = 0; i < 4; ++i)
    {
        const Vec3 hub = _rest[static_cast<size_t>(i)].localPosition + Vec3(0, tuning.suspensionRestLength, 0);
        const btVector3 connection = bodyInverse * toBt(transform().transformPoint(hub));
        btWheelInfo& w =
            _vehicle->addWheel(connection, down, axle, tuning.suspensionRestLength, tuning.wheelRadius, bt, isFront(i));
        w.m_rollInfluence = tuning.rollInfluence;
    }
    _vehicle->resetSuspension();
    // The chassis may sleep once the car is parked and at rest; driving keeps it awake (step()).
    dynamics.addAction(_vehicle.get());
    _chassis = &chassis;
}

void VehicleController::removeVehicle()
{
    if (_vehicle)
    {
        if (PhysicsWorld* physics = world().findSystem<PhysicsWorld>())
        {
            physics->bulletWorld().removeAction(_vehicle.get());
        }
    }
    _vehicle.reset();
    _raycaster.reset();
    _chassis = nullptr;
}

void VehicleController::refreshIgnored()
{
    // Bodies riding in the car (the driver's limbs, a passenger) are not ground for its wheels.
    // They come and go (a player gets in), so the list is renewed every step.
    _riders.clear();
    object().getComponentsInChildren(_riders, true);
    std::vector<const btCollisionObject*>& ignored = _raycaster->ignored();
    ignored.clear();
    for (RigidBody* rider : _riders)
    {
        if (rider != _body.get() && rider->isActiveAndEnabled())
        {
            if (const btRigidBody* b = rider->bulletBody())
            {
                ignored.push_back(b);
            }
        }
    }
}

DriveInput VehicleController::readInput() const { return canControl ? detail::readDriverInput() : _codeInput; }

void VehicleController::step(float dt)
{
    if (!ensureVehicle())
    {
        return;
    }
    const DriveInput input = readInput();
    const bool wanted = canControl || input.throttle != 0.0f || input.steering != 0.0f || input.handbrake;
    if (!_chassis->isActive())
    {
        if (!wanted)
        {
            _input = input;
            return; // parked and asleep: nothing to do until something wakes it
        }
        _chassis->activate(true);
    }
    else if (wanted)
    {
        _chassis->activate(); // keeps a driven car from dozing off while it stands at a light
    }
    refreshIgnored();
    _input = input;
    restIfParked(wanted, dt);
    applySteering(dt);
    applyDrive(dt);
    applyResistance(*_chassis);
    for (int i = 0; i < 4; ++i)
    {
        // The spin angle only matters modulo a turn; keep it small so it stays precise.
        btWheelInfo& w = _vehicle->getWheelInfo(i);
        w.m_rotation = std::fmod(w.m_rotation, 2.0f * math::PI);
        // Bullet turns every wheel with the ground speed; a wheel held by the handbrake stands still.
        if (!handbraked(i))
        {
            _lockedSpin[static_cast<size_t>(i)].reset();
            continue;
        }
        if (!_lockedSpin[static_cast<size_t>(i)])
        {
            _lockedSpin[static_cast<size_t>(i)] = w.m_rotation;
        }
        w.m_rotation = *_lockedSpin[static_cast<size_t>(i)];
        w.m_deltaRotation = 0.0f;
    }
}

bool VehicleController::handbraked(int wheel) const { return _input.handbrake && !isFront(wheel); }

void VehicleController::restIfParked(bool wanted, float dt)
{
    // Bullet's own sleep test never passes on the springs: each step's suspension push leaves the
    // chassis with an upward velocity of about one step of gravity. The car knows better: nobody
    // at the wheel, its wheels down, and no speed over the ground for a while is rest.
    const bool still = !wanted && groundedWheels() >= 3 && speedKmh() < REST_KMH &&
                       _chassis->getAngularVelocity().length() < REST_TURN;
    _restTime = still ? _restTime + dt : 0.0f;
    if (_restTime >= REST_SECONDS)
    {
        _restTime = 0.0f;
        _chassis->setLinearVelocity(btVector3(0, 0, 0));
        _chassis->setAngularVelocity(btVector3(0, 0, 0));
        _chassis->setActivationState(ISLAND_SLEEPING); // woken as Bullet wakes any sleeping body
    }
}

float VehicleController::rampedSteering(float dt)
{
    const float wanted = std::clamp(_input.steering, -1.0f, 1.0f);
    if (!_input.digitalSteering)
    {
        _steerInput = wanted; // a stick or a finger already steers by degrees
        return wanted;
    }
    // A key held swings the input toward full lock over a few tenths of a second, slower at
    // speed, where a sudden full lock would weave; let go (or the other way) it comes back twice
    // as fast. This is what keeps a keyboard lap close to one steered with a stick.
    const float fade = steerFade();
    const float inTime = std::max(1e-3f, math::lerp(tuning.keySteerTime, tuning.keySteerTimeFast, fade));
    const bool outward = wanted != 0.0f && (_steerInput == 0.0f || (wanted > 0.0f) == (_steerInput > 0.0f)) &&
                         std::abs(wanted) > std::abs(_steerInput);
    const float rate = (outward ? 1.0f : 2.0f) / inTime;
    _steerInput += std::clamp(wanted - _steerInput, -rate * dt, rate * dt);
    return _steerInput * keyLockShare();
}

float VehicleController::keyLockShare() const
{
    // A key held at speed turns no tighter than the tyres can follow (about keySteerGrip of
    // sideways pull); beyond that the car only slides and the driver weaves to catch it.
    const float v = std::abs(forwardSpeed());
    const float wheelbase = std::abs(_rest[0].localPosition.z - _rest[2].localPosition.z);
    if (tuning.keySteerGrip <= 0.0f || v < 1.0f || wheelbase <= 0.0f)
    {
        return 1.0f;
    }
    const float lock = steerLock();
    const float grip = std::atan(wheelbase * tuning.keySteerGrip / (v * v)) * math::RAD2DEG;
    return lock > 0.0f ? std::min(1.0f, grip / lock) : 1.0f;
}

float VehicleController::steerFade() const { return math::clamp01(speedKmh() / std::max(tuning.steerFadeKmh, 1.0f)); }

float VehicleController::steerLock() const
{
    return math::lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle, steerFade());
}

void VehicleController::applySteering(float dt)
{
    const float lock = steerLock();
    const float target = rampedSteering(dt) * lock;
    const float maxStep = tuning.steerRate * dt;
    _steerAngle += std::clamp(target - _steerAngle, -maxStep, maxStep);
    _vehicle->setSteeringValue(_steerAngle * math::DEG2RAD, 0);
    _vehicle->setSteeringValue(_steerAngle * math::DEG2RAD, 1);
}

void VehicleController::applyDrive(float dt)
{
    const float v = forwardSpeed();
    const float throttle = std::clamp(_input.throttle, -1.0f, 1.0f);
    float pedal = 0.0f;
    float brake = 0.0f;
    int wanted = _drivetrain->gear < 0 ? -1 : 1;
    if (throttle > 0.05f)
    {
        // Forward while rolling backwards brakes first; the same the other way round.
        (v < -STILL_SPEED ? brake : pedal) = throttle;
        wanted = v < -STILL_SPEED ? wanted : 1;
    }
    else if (throttle < -0.05f)
    {
        (v > STILL_SPEED ? brake : pedal) = -throttle;
        wanted = v > STILL_SPEED ? wanted : -1;
    }
    _drivetrain->update(tuning, v, wanted);
    float force = engineRunning ? _drivetrain->wheelForce(tuning, v, pedal) : 0.0f;
    if (_drivetrain->gear < 0)
    {
        force = -force;
    }
    const bool coasting = pedal == 0.0f && brake == 0.0f;
    // Nobody at the wheel (the driver got out, a traffic car was knocked off its path): the parking
    // brake is on, so a car left rolling comes to rest and stays where it stopped. A driven car
    // gets it too once it stands still without throttle.
    const bool unattended = !canControl && throttle == 0.0f && !_input.handbrake;
    const bool parked = unattended || (throttle == 0.0f && std::abs(v) < PARKED_SPEED);

    int driven = 0;
    for (int i = 0; i < 4; ++i)
    {
        driven += isDriven(tuning.drive, i) ? 1 : 0;
    }
    for (int i = 0; i < 4; ++i)
    {
        const bool drivenWheel = isDriven(tuning.drive, i);
        const float share = isFront(i) ? tuning.frontBrakeShare : 1.0f - tuning.frontBrakeShare;
        float wheelBrake = brake * tuning.brakeForce * share * 0.5f;
        float wheelForce = drivenWheel ? force / static_cast<float>(driven) : 0.0f;
        if (coasting && drivenWheel && engineRunning)
        {
            wheelBrake += tuning.engineBraking / static_cast<float>(driven);
        }
        if (parked)
        {
            wheelBrake += tuning.parkingBrakeForce * 0.25f;
        }
        btWheelInfo& w = _vehicle->getWheelInfo(i);
        w.m_frictionSlip = tuning.frictionSlip;
        if (handbraked(i))
        {
            wheelBrake += tuning.handbrakeForce * 0.5f;
            wheelForce = 0.0f;
            w.m_frictionSlip = tuning.frictionSlip * tuning.handbrakeRearGrip;
        }
        // Bullet ignores a wheel's brake while it has an engine force, so a wheel does one or the other.
        _vehicle->applyEngineForce(wheelBrake > 0.0f && wheelForce == 0.0f ? 0.0f : wheelForce, i);
        _vehicle->setBrake(wheelForce == 0.0f ? wheelBrake * dt : 0.0f, i); // an impulse per step
    }
    if (parked && std::abs(v) < PARKED_SPEED)
    {
        holdStill(*_chassis);
    }
}

void VehicleController::holdStill(btRigidBody& chassis)
{
    // Bullet moves the body by each step's gravity before the wheels' friction takes that speed
    // back, so a braked car on a slope would creep downhill a little every step. The parking brake
    // holds against the slope's pull up front instead, as far as its force reaches.
    if (groundedWheels() < 3 || chassis.getInvMass() <= 0.0f)
    {
        return;
    }
    const btVector3 up = toBt(transform().up());
    const btVector3 g = chassis.getGravity();
    btVector3 pull = (g - up * g.dot(up)) / chassis.getInvMass();
    const float strength = pull.length();
    if (strength > tuning.parkingBrakeForce)
    {
        pull *= tuning.parkingBrakeForce / strength;
    }
    chassis.applyCentralForce(-pull);
}

void VehicleController::applyResistance(btRigidBody& chassis)
{
    const btVector3 velocity = chassis.getLinearVelocity();
    const float speed = velocity.length();
    if (speed < 0.01f)
    {
        return;
    }
    const bool grounded = groundedWheels() > 0;
    const float rolling = grounded ? tuning.rollingResistance : 0.0f;
    chassis.applyCentralForce(velocity * (-(tuning.airDrag * speed * speed + rolling) / speed));
    if (grounded)
    {
        chassis.applyCentralForce(toBt(transform().up()) * (-tuning.downforce * speed * speed));
    }
}

void VehicleController::onUpdate()
{
    if (_vehicle && _chassis->isActive())
    {
        placeWheels(); // asleep, the wheels stay where they were put last
    }
    if (canControl && Application::readoutsWanted())
    {
        // Tools watching the game from outside (the browser page's status) read the driven car's speed.
        Application::setReadout("speed", std::to_string(static_cast<int>(std::lround(speedKmh()))));
    }
}

bool VehicleController::isAsleep() const { return _vehicle && !_chassis->isActive(); }

void VehicleController::placeWheels()
{
    const Quat root = transform().rotation();
    for (int i = 0; i < 4; ++i)
    {
        const WheelRest& rest = _rest[static_cast<size_t>(i)];
        Transform* wheel = wheelTransform(static_cast<WheelPosition>(i));
        if (!rest.found || !wheel)
        {
            continue;
        }
        const btWheelInfo& w = _vehicle->getWheelInfo(i);
        const float drop = w.m_raycastInfo.m_suspensionLength - tuning.suspensionRestLength;
        const Vec3 centre = transform().transformPoint(rest.localPosition - Vec3(0, drop, 0));
        const std::optional<float>& locked = _lockedSpin[static_cast<size_t>(i)];
        const float spin = locked ? *locked : w.m_rotation;
        const Quat turn = math::angleAxis(w.m_steering * math::RAD2DEG, Vec3(0, 1, 0)) *
                          math::angleAxis(spin * math::RAD2DEG, Vec3(1, 0, 0));
        wheel->setPositionAndRotation(centre, root * turn * rest.localRotation);
    }
}

void VehicleController::restoreWheels()
{
    for (int i = 0; i < 4; ++i)
    {
        const WheelRest& rest = _rest[static_cast<size_t>(i)];
        if (Transform* wheel = wheelTransform(static_cast<WheelPosition>(i)); wheel && rest.found)
        {
            wheel->setLocalPosition(rest.ownLocalPosition);
            wheel->setLocalRotation(rest.ownLocalRotation);
        }
    }
}
} // namespace bt
