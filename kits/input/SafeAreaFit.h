// Keeps a widget inside the screen's safe area (Screen::safeInsets(): a phone's notch, rounded
// corners, home bar). The widget is laid out as if its parent ended where the covered edges begin,
// anchors and all: a button anchored to the right edge moves in by the right inset, a panel
// stretched over the screen shrinks to the safe area (and its children with it). Only the change
// of the insets is applied, so a layout editor or code moving the widget meanwhile keeps its move.
#pragma once

#include "engine/core/Core.h"

namespace bt
{
class SafeAreaFit : public Component
{
    BT_COMPONENT(SafeAreaFit, Component)
public:
    static void describe(TypeBuilder<SafeAreaFit>& t);

    // Moves the widget for the insets of now; the frame does it by itself.
    void fit();

    void onEnable() override { fit(); }
    void onUpdate() override { fit(); }

private:
    // What is applied so far, in the widget's units: how far its lower-left and upper-right
    // corners were moved.
    Vec2 _appliedMin{0.0f};
    Vec2 _appliedMax{0.0f};
};
} // namespace bt
