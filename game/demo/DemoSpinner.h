// The demo scene's one behaviour: turns its object about the vertical axis, and its on-screen
// button stops and restarts the turning and says so on a label.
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
    bool spinning = true;
    bt::Ref<bt::Text> label; // shows "Spinning" or "Stopped"

    void Toggle();

    void onStart() override;
    void onUpdate() override;

private:
    void showState();
};
