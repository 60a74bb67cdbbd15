/*
 * Turns each frame's character records into overlay widgets, held in two maps from soldier to
 * widget, one for bars and one for arrows. Both maps get the same pass: clear the shared keep
 * list, place widgets for the records that fit, which also lists their soldiers, then destroy
 * widgets whose soldier is not listed. Bars go first because the arrow pass skips soldiers found
 * in the bar map, so a leftover bar holds back its soldier's arrow until it is removed.
 */
#include "game/cameras/EnemyDisplayManager.h"

#include "engine/content/ObjectCopy.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/ai/AIController.h"
#include "kits/shooter/CharacterRegistry.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/HealthBarWidget.h"

#include <algorithm>

namespace game
{
using namespace bt;

BT_REGISTER_COMPONENT(EnemyDisplayManager)

void EnemyDisplayManager::describe(TypeBuilder<EnemyDisplayManager>& t)
{
    t.field("HealthPrototype", &EnemyDisplayManager::HealthPrototype)
        .field("ArrowPrototype", &EnemyDisplayManager::ArrowPrototype)
        .field("Player", &EnemyDisplayManager::Player)
        .field("HeadClearance", &EnemyDisplayManager::HeadClearance)
        .field("Offset", &EnemyDisplayManager::Offset);
}

// The top and bottom edges are tested before the sides, so corners get diagonals: (0.02, 0.99)
// gives 45, (0.02, 0.5) gives 90 and (0.5, 0.01) gives 180.
float EnemyDisplayManager::arrowAngle(float x, float y)
{
    const bool left = x < ARROW_EDGE;
    const bool right = x > 1.0f - ARROW_EDGE;
    if (y > 1.0f - ARROW_EDGE)
    {
        return left ? 45.0f : (right ? -45.0f : 0.0f);
    }
    if (y < ARROW_EDGE)
    {
        return left ? 135.0f : (right ? -135.0f : 180.0f);
    }
    return left ? 90.0f : (right ? -90.0f : 0.0f);
}

// Walks the map comparing live objects by address, so a soldier that is gone cannot match. The
// result is also null when the entry is there but its widget no longer exists.
SceneObject* EnemyDisplayManager::barOf(const SceneObject& enemy) const
{
    for (const auto& [who, bar] : _bars)
    {
        if (who.get() == &enemy)
        {
            return bar.get();
        }
    }
    return nullptr;
}

SceneObject* EnemyDisplayManager::arrowOf(const SceneObject& enemy) const
{
    for (const auto& [who, arrow] : _away)
    {
        if (who.get() == &enemy)
        {
            return arrow.get();
        }
    }
    return nullptr;
}

void EnemyDisplayManager::onLateUpdate()
{
    // With no prototype set the list stays empty, so removeStale treats the bars still shown as
    // stale.
    _keep.clear();
    if (HealthPrototype)
    {
        updateBars();
    }
    removeStale(_bars);
    // Emptied again, since a soldier listed for its bar must not keep an old arrow alive.
    _keep.clear();
    if (ArrowPrototype)
    {
        updateArrows();
    }
    removeStale(_away);
}

bool EnemyDisplayManager::qualifies(const CharacterRecord& r) const
{
    const SceneObject* o = r.object.get();
    const AIController* brain = dynamic_cast<const AIController*>(r.brain.get());
    // The cast gives null for a missing brain and for one of another type, so characters not run
    // by an AIController get neither bar nor arrow.
    return o && o != Player.get() && brain && brain->IsAware();
}

bool EnemyDisplayManager::kept(const ObjectRef& enemy) const
{
    return std::find(_keep.begin(), _keep.end(), enemy) != _keep.end();
}

Vec3 EnemyDisplayManager::headViewportPoint(const CharacterRecord& r) const
{
    // Where the head is drawn: the figure's current height follows a crouch.
    const SceneObject* o = r.object.get();
    const CombatCharacter* c = r.character.get();
    // Without a CombatCharacter the point lies just HeadClearance above the feet; for a height of
    // 1.8 m and the default clearance it lies 2.05 m up.
    const float height = c ? c->currentHeight() : 0.0f;
    const Vec3 feet = o ? o->transform().drawnPosition() : Vec3(0.0f);
    return MainCamera::worldToViewportPoint(feet + math::up() * (height + HeadClearance));
}

SceneObject* EnemyDisplayManager::showFor(Shown& shown, const ObjectRef& enemy, RectTransform& prototype)
{
    _keep.push_back(enemy);
    auto it = shown.find(enemy);
    // An entry can outlive its widget. A new copy is made then, and insert_or_assign replaces the
    // dead reference, which a plain insert would leave in place.
    if (it == shown.end() || !it->second)
    {
        SceneObject* made = instantiate(prototype.object(), &object());
        if (!made)
        {
            return nullptr;
        }
        it = shown.insert_or_assign(enemy, made->ref()).first;
    }
    SceneObject* widget = it->second.get();
    widget->setActive(true);
    return widget;
}

void EnemyDisplayManager::updateBars()
{
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    for (const CharacterRecord& r : CharacterRegistry::get().records())
    {
        if (!qualifies(r))
        {
            continue;
        }
        const Vec3 vp = r.drawnViewportPoint();
        if (!CharacterRecord::isOnScreen(vp, ON_SCREEN_MARGIN, w, h))
        {
            continue;
        }
        // Asked before showFor, which adds the entry and would hide that the bar is new.
        const bool isNew = !_bars.contains(r.object);
        SceneObject* bar = showFor(_bars, r.object, *HealthPrototype);
        if (!bar)
        {
            continue;
        }
        if (isNew)
        {
            if (HealthBarWidget* widget = bar->getComponent<HealthBarWidget>())
            {
                widget->setTarget(r.object.get());
            }
        }
        if (RectTransform* rect = bar->getComponent<RectTransform>())
        {
            const Vec3 head = headViewportPoint(r);
            // Both parts of Offset scale with the screen height, so the shift keeps its shape at
            // any aspect ratio: 0.01 on a screen 1080 pixels high is 10.8 pixels.
            rect->setScreenPosition({head.x * w + Offset.x * h, head.y * h + Offset.y * h});
        }
    }
}

void EnemyDisplayManager::updateArrows()
{
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    for (const CharacterRecord& r : CharacterRegistry::get().records())
    {
        if (!qualifies(r) || _bars.contains(r.object))
        {
            continue;
        }
        Vec3 vp = r.drawnViewportPoint();
        if (vp.z < 0.0f)
        {
            // Behind the camera the projection comes out mirrored.
            vp.x = 1.0f - vp.x;
            vp.y = 1.0f - vp.y;
        }
        // The position is clamped but the angle comes from the unclamped point: at (1.3, 0.5) the
        // arrow sits at 0.95 of the width, turned by -90.
        const float x = std::clamp(vp.x, ARROW_EDGE, 1.0f - ARROW_EDGE);
        const float y = std::clamp(vp.y, ARROW_EDGE, 1.0f - ARROW_EDGE);
        SceneObject* arrow = showFor(_away, r.object, *ArrowPrototype);
        if (!arrow)
        {
            continue;
        }
        if (RectTransform* rect = arrow->getComponent<RectTransform>())
        {
            rect->setScreenPosition({x * w, y * h});
            rect->setAngle(arrowAngle(vp.x, vp.y));
        }
    }
}

void EnemyDisplayManager::removeStale(Shown& shown)
{
    // The bound shrinks as entries go, so one pass removes half of the stale ones (rounded up);
    // the rest go in the next frames.
    for (int i = 0; i < static_cast<int>(shown.size()) - static_cast<int>(_keep.size()); ++i)
    {
        // Searched from the start for each removal, because erasing an entry invalidates the
        // iterator to it.
        auto it = std::find_if(shown.begin(), shown.end(), [this](const auto& e) { return !kept(e.first); });
        if (it == shown.end())
        {
            return;
        }
        if (SceneObject* widget = it->second.get())
        {
            destroy(*widget);
        }
        shown.erase(it);
    }
}
} // namespace game
