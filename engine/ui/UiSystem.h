// Draws the widgets after the 3D scene, in hierarchy order, runs the overlay pass, and answers
// which widget is under a screen point. Created by the first widget of a world, or by the app.
//
// A panel over the whole screen (a menu, a dialog) covers the game: from the first such panel on,
// in hierarchy order, widgets are drawn after the overlay pass, so what components draw over the
// scene in their onOverlay hook (a HUD, prompts, markers) stays beneath menus and dialogs. The
// order itself, and so which widget is on top for presses, stays the hierarchy's.
#pragma once

#include "engine/core/World.h"
#include "engine/render/Rect.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <vector>

namespace bt
{
class UiSystem : public System
{
public:
    explicit UiSystem(World& world) : _world(world) {}

    // The top-most widget under a screen point (pixels, y up) that catches presses: one with a
    // button or a graphic marked raycastTarget. None when the point is over no widget.
    Ref<RectTransform> hitTest(Vec2 screenPoint) const;
    // Presses the button of the widget under the point (or of its nearest parent with a button).
    // True when a widget caught the point, so the game should not also treat it as a world tap.
    bool pressAt(Vec2 screenPoint);
    bool isOverUi(Vec2 screenPoint) const { return modalLayerShown() || static_cast<bool>(hitTest(screenPoint)); }

    // A layer above every widget (an advert, a system dialog), kept across scene loads: while one
    // is set it takes every press, and the widgets below it get none.
    static void setModalLayer(const void* owner, std::function<void(Vec2)> onPress);
    static void clearModalLayer(const void* owner);
    static bool modalLayerShown();

    // Active widgets in drawing order (parents before children, siblings in order).
    std::vector<RectTransform*> widgetsInOrder() const;
    // The world's enabled widgets join and leave here (RectTransform's enable and disable steps).
    void addWidget(RectTransform& widget);
    void removeWidget(RectTransform& widget);
    // A widget with an active panel whose rectangle covers the whole screen.
    static bool coversScreen(const RectTransform& widget);
    // The index of the first widget that covers the screen (the size when none does): it and
    // every widget after it are drawn after the overlay pass.
    static size_t firstCover(const std::vector<RectTransform*>& widgets);

    int order() const override { return 1100; } // after the display's 3D pass
    void render(World& world) override;
    void overlay(World& world) override;

private:
    World& _world;
    std::vector<Ref<RectTransform>> _widgets; // the enabled ones, in enable order
};
} // namespace bt
