// A solid box that hides what lies behind it: the renderer leaves out any mesh whose bounds are
// wholly behind occluders on screen, before the GPU spends anything on it. Put one on things that
// are truly solid inside the box (a building's walls), never on see-through ones: a box larger
// than what is drawn would make things behind it vanish.
#pragma once

#include "engine/core/Component.h"

namespace bt
{
class Occluder : public Component
{
    BT_COMPONENT(Occluder, Component)
public:
    static void describe(TypeBuilder<Occluder>& t);

    Vec3 center{0.0f}; // the box in the object's own space
    Vec3 size{1.0f};

    // The unit cube (-0.5..0.5 on each axis) placed onto the box where the object is drawn.
    Mat4 boxToWorld() const;

    void onEnable() override;
    void onDisable() override;
};
} // namespace bt
