/*
 * Keeps a camera on a sphere around its target, using x as yaw, y as pitch and distance as radius.
 * Each update first moves the yaw by itself or counts down the pause after a touch, then applies
 * finger input to the three values, and last rebuilds the whole pose from them. Because the pose
 * is rebuilt, moving the camera's transform from elsewhere does not last while the target exists.
 */
#include "game/garage/MouseOrbitImproved.h"

#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace game
{
BT_REGISTER_COMPONENT(MouseOrbitImproved)

void MouseOrbitImproved::describe(bt::TypeBuilder<MouseOrbitImproved>& t)
{
    t.field("useTouch", &MouseOrbitImproved::useTouch)
        .field("target", &MouseOrbitImproved::target)
        .field("distance", &MouseOrbitImproved::distance)
        .field("cameraSpeed", &MouseOrbitImproved::cameraSpeed)
        .field("xSpeed", &MouseOrbitImproved::xSpeed)
        .field("ySpeed", &MouseOrbitImproved::ySpeed)
        .field("pinchSpeed", &MouseOrbitImproved::pinchSpeed)
        .field("lastDist", &MouseOrbitImproved::lastDist)
        .field("curDist", &MouseOrbitImproved::curDist)
        .field("yStart", &MouseOrbitImproved::yStart)
        .field("yMinLimit", &MouseOrbitImproved::yMinLimit)
        .field("yMaxLimit", &MouseOrbitImproved::yMaxLimit)
        .field("minDistance", &MouseOrbitImproved::minDistance)
        .field("maxDistance", &MouseOrbitImproved::maxDistance)
        .field("x", &MouseOrbitImproved::x)
        .field("y", &MouseOrbitImproved::y)
        .field("isManualRotate", &MouseOrbitImproved::isManualRotate)
        .field("autoTurn", &MouseOrbitImproved::autoTurn)
        .field("startTime", &MouseOrbitImproved::startTime)
        .field("endTime", &MouseOrbitImproved::endTime)
        .field("delay", &MouseOrbitImproved::delay)
        .method("ManualRotate", &MouseOrbitImproved::ManualRotate);
}

// Takes off a single turn at most before limiting: 370 becomes 10 and -370 becomes -10, while 360
// stays as it is.
float MouseOrbitImproved::ClampAngle(float angle, float min, float max)
{
    if (angle < -360.0f)
    {
        angle += 360.0f;
    }
    if (angle > 360.0f)
    {
        angle -= 360.0f;
    }
    return std::clamp(angle, min, max);
}

// Each call moves endTime forward again, so the pause counts from the latest finger movement.
void MouseOrbitImproved::ManualRotate()
{
    isManualRotate = true;
    startTime = bt::Time::timeSinceLevelLoad();
    endTime = startTime + delay;
}

void MouseOrbitImproved::onStart()
{
    const bt::Vec3 euler = bt::math::toEuler(transform().rotation());
    // Yaw is the turn about the Y axis and pitch the turn about X, hence the crossed assignment.
    // Starting from the placed rotation keeps the scene's yaw.
    x = euler.y;
    y = euler.x;
    if (bt::RigidBody* body = getComponent<bt::RigidBody>())
    {
        // Stops physics from turning the camera against the rotation set in onUpdate.
        body->setFreezeRotation(true);
    }
}

void MouseOrbitImproved::onUpdate()
{
    const bt::SceneObject* aim = target.get();
    // Without a target or a camera on this object, the pose and the pause timer stay as they are.
    if (!aim || !getComponent<bt::Camera>())
    {
        return;
    }
    if (isManualRotate)
    {
        // startTime serves as a running clock here: a touch at 20 s with a delay of 5 sets endTime
        // to 25, and frame times are added until the clock passes it.
        startTime += bt::Time::deltaTime();
        if (startTime > endTime)
        {
            isManualRotate = false;
        }
    }
    else if (autoTurn)
    {
        x += xSpeed * 0.002f; // a fixed step per frame, not scaled by its duration
    }
    const int touches = bt::Input::touchCount();
    if (useTouch && touches == 1 && bt::Input::touch(0).phase == bt::TouchPhase::Moved)
    {
        touch = bt::Input::touch(0);
        // With xSpeed 175, a horizontal delta of 10 turns the yaw by 10 * 175 * 0.02 = 35 degrees.
        x += touch.deltaPosition.x * xSpeed * 0.02f;
        y -= touch.deltaPosition.y * ySpeed * 0.02f; // screen y grows upward: a finger moving up lowers the pitch
        ManualRotate();
    }
    else if (useTouch && touches >= 2 &&
             (bt::Input::touch(0).phase == bt::TouchPhase::Moved || bt::Input::touch(1).phase == bt::TouchPhase::Moved))
    {
        const bt::Touch& a = bt::Input::touch(0);
        const bt::Touch& b = bt::Input::touch(1);
        curDist = glm::distance(a.position, b.position);
        // The zoom step comes from how differently the two fingers moved: deltas of (3, 0) and
        // (-3, 0) give 6 times pinchSpeed, while equal deltas give 0. At the default pinchSpeed of
        // 0 a pinch does not zoom.
        const float d = glm::distance(a.deltaPosition, b.deltaPosition) * pinchSpeed;
        distance += curDist > lastDist ? d / 10.0f : -d / 10.0f;
        // Held between the designer's limits, so a long pinch neither enters the car nor loses it.
        distance = std::clamp(distance, std::min(minDistance, maxDistance), std::max(minDistance, maxDistance));
        // Stored after the comparison above, so the next movement is judged against this one.
        lastDist = curDist;
        ManualRotate();
    }
    // Applied on every update, not just after a touch, so a starting pitch of 5 moves to the
    // default lower limit of 10 at once.
    y = ClampAngle(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    const bt::Quat rotation = bt::math::fromEuler(y, x, 0.0f);
    transform().setRotation(rotation);
    // Stepping back by distance along the rotated Z axis keeps the target straight ahead for any
    // yaw and pitch.
    transform().setPosition(rotation * bt::Vec3(0.0f, 0.0f, -distance) + aim->transform().position());
}
} // namespace game
