// An agent that walks the navigation mesh, moved by the scene's crowd. It plans a path to its
// destination and steers along it; with position updates on it carries its object along, with
// them off it keeps its own simulated position (nextPosition) and the body follows by other means.
// Switching the agent (or its object) on places it at the object's position.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeInfo.h"
#include "engine/navigation/NavPath.h"

#include <cstdint>

namespace bt
{
namespace detail
{
class NavCrowd;
}

class NavAgent : public Component
{
    BT_COMPONENT(NavAgent, Component)
public:
    float speed = 3.5f;          // metres per second
    float angularSpeed = 120.0f; // degrees per second, when it turns its object
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f; // it stops this far from the destination
    float radius = 0.5f;
    float height = 2.0f;
    bool autoBraking = true;      // slows down so that it stops at the stopping distance
    bool autoRepath = true;       // plans again when its path breaks; off: it stops instead
    int32_t areaMask = -1;        // bits of the areas it may walk (all by default)
    bool updatePosition = true;   // moves its object
    bool updateRotation = true;   // turns its object toward its motion
    bool updateUpAxis = true;     // kept for content; the object is never tilted
    int32_t avoidanceQuality = 2; // 0 none, 1 low, 2 medium, 3 good, 4 high

    static void describe(TypeBuilder<NavAgent>& t);

    // Plans a path to the point (snapped onto the mesh). False, and the agent stands, when the
    // point is off the mesh or not finite, or the agent is not on the mesh.
    bool setDestination(Vec3 target);
    Vec3 destination() const;
    bool hasPath() const;
    // From a new destination until the crowd steers along its path.
    bool pathPending() const;
    PathStatus pathStatus() const;
    // Along the path to its end; 0 without a destination, infinity while the path is pending.
    float remainingDistance() const;
    // The velocity the crowd steers toward (zero once arrived or stopped).
    Vec3 desiredVelocity() const;
    Vec3 velocity() const;
    // The simulated position; equals the object's when position updates are on.
    Vec3 nextPosition() const;
    // Moves the agent at once to a point on the mesh and clears its path.
    bool warp(Vec3 position);
    void resetPath();
    bool isOnNavMesh() const;
    // A path from the agent's position over the areas it may walk; false when Invalid.
    bool calculatePath(Vec3 target, NavPath& path) const;

    void setUpdatePosition(bool on);
    void setUpdateRotation(bool on) { updateRotation = on; }
    void setUpdateUpAxis(bool on) { updateUpAxis = on; }
    void setSpeed(float metresPerSecond) { speed = metresPerSecond; }
    bool isStopped() const { return _stopped; }
    void setStopped(bool stopped) { _stopped = stopped; }
    uint32_t areaMaskBits() const { return static_cast<uint32_t>(areaMask); }

    void onEnable() override;
    void onDisable() override;

private:
    friend class detail::NavCrowd;

    // Crowd bookkeeping.
    int _slot = -1;             // index in the crowd's agent list, -1 when not registered
    int _crowdIndex = -1;       // Detour agent index, -1 when not placed on the mesh
    Vec3 _position{0.0f};       // simulated position, kept while not placed too
    uint64_t _writtenStamp = 0; // transform stamp after the crowd last moved the object
    bool _needsPlacement = false;
    // Path state.
    bool _hasDestination = false;
    Vec3 _destination{0.0f};
    Vec3 _pathEnd{0.0f}; // where it stopped, once arrived
    bool _pending = false;
    bool _arrived = false;
    bool _failed = false;
    bool _stopped = false;
    PathStatus _status = PathStatus::Invalid;
    // The path's length past the last corner the crowd steers by, walked once per such corner
    // (remainingDistance asks every frame; the corner changes every few seconds).
    mutable bool _tailKnown = false;
    mutable Vec3 _tailFrom{0.0f};   // the crowd's last corner when it was walked
    mutable Vec3 _tailTarget{0.0f}; // the corridor's target then
    mutable uint32_t _tailPoly = 0; // the corridor's last polygon then
    mutable float _tail = 0.0f;
};
} // namespace bt
