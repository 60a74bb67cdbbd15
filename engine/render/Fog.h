// Distance fog: surfaces blend toward the fog colour between `start` and `end` metres from the
// camera. Put one on any object of a scene; the most recently enabled one is used.
#pragma once

#include "engine/core/Component.h"

namespace bt
{
class Fog : public Component
{
    BT_COMPONENT(Fog, Component)
public:
    static void describe(TypeBuilder<Fog>& t);

    Color color{0.7f, 0.75f, 0.8f, 1.0f};
    float start = 30.0f;
    float end = 300.0f;

    // The fog in use in the world (the current one when none is named), or null.
    static Fog* active();
    static Fog* active(const World& world);

    void onEnable() override;
    void onDisable() override;
};
} // namespace bt
