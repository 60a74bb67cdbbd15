/*
 * Keeps the enabled widgets, sorts them by their place in the hierarchy, and uses that one order
 * forwards for drawing and backwards for finding what a press hits. The render step draws up to
 * the first widget that covers the screen; the overlay step runs the components' hooks and then
 * draws the rest, so both must split the list by the same rule. The order is rebuilt on each call,
 * so moved objects need no notice. A modal layer takes presses before any widget is looked at.
 */
#include "engine/ui/UiSystem.h"

#include "engine/render/Draw2D.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <unordered_map>

namespace bt
{
namespace
{
// A widget's place in the hierarchy: its root's index, then sibling indices down to it.
std::vector<size_t> hierarchyKey(const SceneObject& obj, const std::unordered_map<const SceneObject*, size_t>& roots)
{
    std::vector<size_t> key;
    const Transform* t = &obj.transform();
    for (; t->parent(); t = t->parent())
    {
        key.push_back(t->siblingIndex());
    }
    auto it = roots.find(&t->object());
    key.push_back(it == roots.end() ? 0 : it->second);
    // Indices were gathered from the widget upwards. The second child of the first child of the
    // third root gathers 1, 0, 2 and ends as 2, 0, 1, which sorts from the root down.
    std::reverse(key.begin(), key.end());
    return key;
}

bool catchesPresses(const SceneObject& obj)
{
    for (const auto& c : obj.components())
    {
        // A disabled button or graphic does not catch presses, but another component on the same
        // object still can.
        if (!c->isActiveAndEnabled())
        {
            continue;
        }
        if (dynamic_cast<const Button*>(c.get()))
        {
            return true;
        }
        if (const auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget)
        {
            return true;
        }
    }
    return false;
}

// The map from a widget's own space (top left, y down) to Draw2D's screen space (top left, y down).
Affine2D drawTransform(const RectTransform& w, Vec2 size)
{
    const float screenH = static_cast<float>(Screen::height());
    const Affine2D flipScreen{1, 0, 0, -1, 0, screenH};
    const Affine2D flipWidget{1, 0, 0, -1, 0, size.y};
    // Applied right to left. For an unrotated 100x50 widget with its bottom-left corner at (10,
    // 20) on a screen 720 high, the top-left point (0, 0) becomes (0, 50), then (10, 70), then
    // (10, 650).
    return flipScreen * w.toScreen() * flipWidget;
}
} // namespace

void UiSystem::addWidget(RectTransform& widget)
{
    // Dropping an earlier entry first keeps a widget from being listed, and so drawn, twice.
    removeWidget(widget);
    _widgets.push_back(Ref<RectTransform>(&widget));
}

void UiSystem::removeWidget(RectTransform& widget)
{
    // Entries whose widget is gone are swept out in the same pass.
    std::erase_if(_widgets, [&](const Ref<RectTransform>& r) { return !r || r.get() == &widget; });
}

std::vector<RectTransform*> UiSystem::widgetsInOrder() const
{
    std::unordered_map<const SceneObject*, size_t> roots;
    for (size_t i = 0; i < _world.roots().size(); ++i)
    {
        roots.emplace(_world.roots()[i], i);
    }
    std::vector<std::pair<std::vector<size_t>, RectTransform*>> keyed;
    for (const Ref<RectTransform>& r : _widgets)
    {
        RectTransform* w = r.get();
        if (w && w->isActiveAndEnabled())
        {
            keyed.emplace_back(hierarchyKey(w->object(), roots), w);
        }
    }
    // Keys compare index by index and a shorter key sorts before its extensions, so 2 comes before
    // 2, 0: a parent is drawn before its children.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RectTransform*> out;
    out.reserve(keyed.size());
    for (auto& [key, w] : keyed)
    {
        out.push_back(w);
    }
    return out;
}

bool UiSystem::coversScreen(const RectTransform& w)
{
    const Panel* panel = w.getComponent<Panel>();
    if (!panel || !panel->isActiveAndEnabled())
    {
        return false;
    }
    const Rect r = w.screenRect();
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // Half a pixel of slack on each side lets rounding in the layout pass: a right edge at 1279.6
    // still covers a width of 1280.
    return r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= sw - 0.5f && r.y + r.height >= sh - 0.5f;
}

size_t UiSystem::firstCover(const std::vector<RectTransform*>& widgets)
{
    for (size_t i = 0; i < widgets.size(); ++i)
    {
        if (coversScreen(*widgets[i]))
        {
            return i;
        }
    }
    return widgets.size();
}

namespace
{
void drawWidgets(const std::vector<RectTransform*>& widgets, size_t from, size_t to)
{
    std::vector<Graphic*> graphics;
    for (size_t i = from; i < to; ++i)
    {
        RectTransform* w = widgets[i];
        graphics.clear();
        w->object().getComponents(graphics);
        std::erase_if(graphics, [](const Graphic* g) { return !g->isActiveAndEnabled(); });
        if (graphics.empty())
        {
            continue;
        }
        // Graphics with equal drawOrder keep their component order; a Text, at 1, goes over those
        // with a lower one.
        std::stable_sort(graphics.begin(), graphics.end(),
                         [](const Graphic* a, const Graphic* b) { return a->drawOrder() < b->drawOrder(); });
        const Vec2 size = w->size();
        if (size.x <= 0.0f || size.y <= 0.0f)
        {
            continue;
        }
        Draw2D::setTransform(drawTransform(*w, size));
        for (Graphic* g : graphics)
        {
            g->draw(size);
        }
    }
    // Later drawing would otherwise inherit the last widget's transform.
    Draw2D::resetTransform();
}
} // namespace

void UiSystem::render(World&)
{
    if (!Draw2D::active())
    {
        return;
    }
    const std::vector<RectTransform*> widgets = widgetsInOrder();
    drawWidgets(widgets, 0, firstCover(widgets));
}

void UiSystem::overlay(World& world)
{
    Overlay::beginPass();
    world.dispatchOverlay();
    // A hook may have left its own transform set.
    Draw2D::resetTransform();
    if (Draw2D::active())
    {
        // A menu or dialog over the whole screen, and whatever comes after it, goes over the
        // overlay too: HUDs, prompts and markers stay beneath it.
        const std::vector<RectTransform*> widgets = widgetsInOrder();
        drawWidgets(widgets, firstCover(widgets), widgets.size());
    }
}

Ref<RectTransform> UiSystem::hitTest(Vec2 screenPoint) const
{
    const std::vector<RectTransform*> widgets = widgetsInOrder();
    // Walks from the last drawn to the first, so the widget on top wins.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    {
        if (catchesPresses((*it)->object()) && (*it)->contains(screenPoint))
        {
            return Ref<RectTransform>(*it);
        }
    }
    return {};
}

namespace
{
struct ModalLayer
{
    const void* owner = nullptr;
    std::function<void(Vec2)> onPress;
};

ModalLayer& modal()
{
    // One layer for the whole program, not one per world, which is why it outlives a scene.
    static ModalLayer layer;
    return layer;
}
} // namespace

void UiSystem::setModalLayer(const void* owner, std::function<void(Vec2)> onPress)
{
    modal() = ModalLayer{owner, std::move(onPress)};
}

void UiSystem::clearModalLayer(const void* owner)
{
    // An owner whose layer has since been replaced by another's cannot take the new one down.
    if (modal().owner == owner)
    {
        modal() = {};
    }
}

bool UiSystem::modalLayerShown() { return modal().owner != nullptr; }

bool UiSystem::pressAt(Vec2 screenPoint)
{
    if (modalLayerShown())
    {
        // Calls a copy, since a handler that clears or replaces the layer would destroy the stored
        // function while it runs.
        const std::function<void(Vec2)> onPress = modal().onPress; // it may clear itself
        if (onPress)
        {
            onPress(screenPoint);
        }
        // The press is used up even when the layer has no handler.
        return true;
    }
    const Ref<RectTransform> hit = hitTest(screenPoint);
    if (!hit)
    {
        return false;
    }
    // The widget hit may be an image inside a button, so the search goes up through its parents.
    // With no button found the press still counts as caught, so a plain panel blocks world taps.
    if (Button* b = hit->object().getComponentInParent<Button>())
    {
        b->press();
    }
    return true;
}
} // namespace bt
