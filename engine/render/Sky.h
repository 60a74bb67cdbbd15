// A sky gradient behind the scene: the horizon colour at eye level blending up into the zenith
// colour overhead and down into the ground colour. It fills only what no surface covers, so it
// costs little. Give the scene's Fog the horizon colour and the skyline fades into the sky.
// Put one on any object of a scene; the most recently enabled one is drawn.
#pragma once

#include "engine/core/Component.h"

namespace bt
{
class Sky : public Component
{
    BT_COMPONENT(Sky, Component)
public:
    static void describe(TypeBuilder<Sky>& t);

    Color zenithColor{0.33f, 0.55f, 0.85f, 1.0f};
    Color horizonColor{0.93f, 0.86f, 0.76f, 1.0f};
    Color groundColor{0.55f, 0.6f, 0.55f, 1.0f};
    float sharpness = 2.5f; // higher keeps the horizon band narrower

    // The sky drawn in the world (the current one when none is named), or null.
    static Sky* active();
    static Sky* active(const World& world);

    void onEnable() override;
    void onDisable() override;
};
} // namespace bt
