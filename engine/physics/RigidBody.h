// A rigid body: makes the colliders on its object and its children (down to the next rigid body)
// move. Dynamic bodies are simulated and write their pose back to the object each fixed step;
// kinematic bodies follow their object's transform, and their velocity reads what code set.
#pragma once

#include "engine/core/Component.h"

class btRigidBody;

namespace bt
{
class PhysicsWorld;

namespace detail
{
struct BodyRecord;
}

enum class ForceMode
{
    Force,          // newtons, over the next fixed step
    Acceleration,   // like Force, ignoring mass
    Impulse,        // newton-seconds, at once
    VelocityChange  // like Impulse, ignoring mass
};

template <>
struct EnumNames<ForceMode>
{
    static constexpr std::pair<const char*, ForceMode> values[] = {{"Force", ForceMode::Force},
                                                                   {"Acceleration", ForceMode::Acceleration},
                                                                   {"Impulse", ForceMode::Impulse},
                                                                   {"VelocityChange", ForceMode::VelocityChange}};
};

class RigidBody : public Component
{
    BT_COMPONENT(RigidBody, Component)
public:
    RigidBody();
    ~RigidBody() override;
    // Content fields: mass, isKinematic, useGravity, drag, angularDrag, freezeRotation, centerOfMass.
    static void describe(TypeBuilder<RigidBody>& t);

    float mass() const { return _mass; }
    void setMass(float mass);
    bool isKinematic() const { return _isKinematic; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return _useGravity; }
    void setUseGravity(bool use);
    float drag() const { return _drag; }
    void setDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void setAngularDrag(float drag);
    bool freezeRotation() const { return _freezeRotation; }
    void setFreezeRotation(bool freeze);
    // Centre of mass in the object's local space (no scale).
    Vec3 centerOfMass() const { return _centerOfMass; }
    void setCenterOfMass(const Vec3& local);
    Vec3 worldCenterOfMass() const;

    // Kinematic bodies read back what was set (zero by default), whatever their motion.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // Radians per second, world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    // Velocity of a world point carried by the body.
    Vec3 pointVelocity(const Vec3& worldPoint) const;

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPosition, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `centre`, as if the centre lay `upwardsModifier` lower (which
    // lifts bodies), falling off linearly to nothing at `radius` (radius 0: no fall-off).
    void addExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void wakeUp();

    // The Bullet body, built on first use while the component is enabled; nullptr otherwise.
    btRigidBody* bulletBody();

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    void changed(); // a setting that Bullet holds changed

    float _mass = 1.0f;
    bool _isKinematic = false;
    bool _useGravity = true;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _freezeRotation = false;
    Vec3 _centerOfMass{0.0f};
    // Values held while no Bullet body exists, and a kinematic body's velocities.
    Vec3 _velocity{0.0f};
    Vec3 _angularVelocity{0.0f};
    detail::BodyRecord* _record = nullptr; // owned by the PhysicsWorld while registered
};
} // namespace bt
