// The garage's stand: turns itself, and the car standing on it, slowly about the vertical axis so
// the player sees the car from every side.
#pragma once

#include "engine/core/Core.h"

namespace game
{
class Turntable : public bt::Component
{
    BT_COMPONENT(Turntable, bt::Component)
public:
    float degreesPerSecond = 12.0f;

    static void describe(bt::TypeBuilder<Turntable>& t);
    void onUpdate() override;
};
} // namespace game
