// The demo scene's one behaviour: turns its object about the vertical axis; the on-screen button,
// Space or a gamepad's A stops and restarts the turning and a label says so; the move keys or the
// left stick slide the object over the ground, so every input device shows it works.
#pragma once

#include "engine/core/Component.h"

namespace bt
{
class Text;
}

class DemoSpinner : public bt::Component
{
    BT_COMPONENT(DemoSpinner, bt::Component)
public:
    static void describe(bt::TypeBuilder<DemoSpinner>& t);

    float degreesPerSecond = 45.0f;
    float moveSpeed = 3.0f; // metres per second at full stick
    bool spinning = true;
    bt::Ref<bt::Text> label; // shows "Spinning" or "Stopped"

    void Toggle();

    void onStart() override;
    void onUpdate() override;

private:
    void showState();
};
