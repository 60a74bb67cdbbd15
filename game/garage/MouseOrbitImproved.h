// The garage camera: circles its target slowly on its own, turns with one finger (or the mouse,
// which acts as a finger), zooms with two, and resumes turning a few seconds after the last touch.
#pragma once

#include "engine/core/Core.h"
#include "engine/input/Touch.h"

namespace game
{
class MouseOrbitImproved : public bt::Component
{
    BT_COMPONENT(MouseOrbitImproved, bt::Component)
public:
    bool useTouch = false;
    bt::ObjectRef target; // the object whose position the camera circles
    float distance = 1.5f;
    int cameraSpeed = 5;
    float xSpeed = 175.0f;
    float ySpeed = 75.0f;
    float pinchSpeed = 0.0f;
    float lastDist = 0.0f;
    float curDist = 0.0f;
    int yStart = 0;
    int yMinLimit = 10;
    int yMaxLimit = 80;
    float minDistance = 0.5f; // the pinch keeps distance between these two
    float maxDistance = 1.5f;
    float x = 0.0f;
    float y = 0.0f;
    bt::Touch touch;
    bool isManualRotate = false;
    float startTime = 0.0f;
    float endTime = 0.0f;
    float delay = 5.0f;
    // Circles on its own between touches; off where the car turns on its stand instead.
    bool autoTurn = true;

    static void describe(bt::TypeBuilder<MouseOrbitImproved>& t);
    static float ClampAngle(float angle, float min, float max);
    void ManualRotate();

    void onStart() override;
    void onUpdate() override;
};
} // namespace game
