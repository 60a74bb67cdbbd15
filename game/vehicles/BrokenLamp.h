// Makes a lamp flicker like a broken one: its light and glowing parts (the direct children of its
// object) go off and on twice quickly, then stay lit for one to five seconds, over and over. Each
// lamp draws its own times, so neighbours flicker out of step.
#pragma once

#include "engine/core/Core.h"

#include <vector>

namespace game
{
class BrokenLamp : public bt::Component
{
    BT_COMPONENT(BrokenLamp, bt::Component)
public:
    static constexpr float FLICKER_MAX = 0.2f;
    static constexpr float LIT_MIN = 1.0f;
    static constexpr float LIT_MAX = 5.0f;

    static void describe(bt::TypeBuilder<BrokenLamp>& t);

    bt::Routine Blinking();

    void onStart() override;

private:
    void setChildrenActive(bool on);

    std::vector<bt::ObjectRef> _children; // the blink's copy of the children, reused
};
} // namespace game
