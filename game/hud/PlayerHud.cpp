/*
 * Draws the player's status panel and a minimap straight onto the overlay each frame. readout
 * gathers what to show, layout works out the rectangles for the screen size, and onOverlay paints
 * them, later shapes covering earlier ones. The minimap works from cached lists: road points are
 * read once at the start, while cars and soldiers are searched for again about once a second and
 * tested for being active on every draw. Nothing is drawn while the player's root is missing or
 * inactive.
 */
#include "game/hud/PlayerHud.h"

#include "engine/core/Profiler.h"
#include "engine/render/Screen.h"
#include "engine/ui/Overlay.h"
#include "game/ai/AIController.h"
#include "game/flow/EnterExitCar.h"
#include "game/flow/EnterExitPlayer.h"
#include "game/common/UiScale.h"
#include "game/vehicles/CarDamage.h"
#include "game/vehicles/CharacterHealth.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/KitGun.h"
#include "kits/spline/SplinePath.h"
#include "kits/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
const bt::Color BACKING{0.0f, 0.0f, 0.0f, 0.45f};
const bt::Color BAR_EMPTY{0.15f, 0.15f, 0.15f, 0.8f};
const bt::Color ROAD{0.85f, 0.85f, 0.8f, 0.9f};
const bt::Color CAR{0.35f, 0.65f, 1.0f, 1.0f};
const bt::Color ENEMY{0.95f, 0.25f, 0.2f, 1.0f};
constexpr float MARGIN = 16.0f; // reference pixels

bt::Color healthColor(float share)
{
    // Green when healthy, through yellow, to red.
    const float s = std::clamp(share, 0.0f, 1.0f);
    // Red reaches full at half health and green starts to fall there: 0.75 gives red 0.5 and green
    // 1, 0.5 gives both at 1, and 0.25 gives red 1 and green 0.5.
    return bt::Color{std::min(1.0f, 2.0f * (1.0f - s)), std::min(1.0f, 2.0f * s), 0.15f, 0.95f};
}

// The car the player sits in, if any: the player's root is a child of the car while driving.
bt::VehicleController* drivenCar(const bt::SceneObject& root)
{
    const bt::Transform* parent = root.transform().parent();
    bt::VehicleController* car = parent ? parent->object().getComponentInParent<bt::VehicleController>(true) : nullptr;
    const EnterExitCar* entry = car ? car->getComponent<EnterExitCar>() : nullptr;
    // Being below a car in the hierarchy is not enough; the car's own entry component must also
    // say that the player is in it.
    return entry && entry->isPlayerIn ? car : nullptr;
}
} // namespace

BT_REGISTER_COMPONENT(PlayerHud)

void PlayerHud::describe(bt::TypeBuilder<PlayerHud>& t)
{
    t.field("player", &PlayerHud::player)
        .field("showMinimap", &PlayerHud::showMinimap)
        .field("minimapRange", &PlayerHud::minimapRange)
        .field("minimapSize", &PlayerHud::minimapSize);
}

void PlayerHud::onStart() { collectRoads(); }

void PlayerHud::collectRoads()
{
    // The roads do not move: their sampled centre lines are read once.
    _roadPoints.clear();
    // Points from all paths go into one flat list, since the map draws them as separate dots and
    // needs no order between roads.
    for (const bt::SplinePath* path : world().eachInactiveToo<bt::SplinePath>())
    {
        const std::vector<bt::Vec3>& points = path->points();
        _roadPoints.insert(_roadPoints.end(), points.begin(), points.end());
    }
}

void PlayerHud::collectMarkers()
{
    // Switched-off cars are kept too: pooled traffic comes back without a new search.
    _cars.clear();
    // Both lists are emptied before refilling, or each scan would add the same objects again.
    _soldiers.clear();
    for (bt::VehicleController* car : world().eachInactiveToo<bt::VehicleController>())
    {
        _cars.emplace_back(car);
    }
    for (AIController* ai : world().eachInactiveToo<AIController>())
    {
        _soldiers.emplace_back(ai);
    }
    // Unscaled time keeps the scans going when the game's time is slowed or stopped.
    _nextMarkerScan = bt::Time::unscaledTime() + 1.0;
}

// Searches the world only while player is unset, takes the root of the first EnterExitPlayer found
// and keeps it for later frames.
bt::SceneObject* PlayerHud::playerRoot()
{
    if (!player)
    {
        for (EnterExitPlayer* p : world().eachInactiveToo<EnterExitPlayer>())
        {
            player = p->transform().root().object().ref();
            break;
        }
    }
    return player.get();
}

PlayerHud::Readout PlayerHud::readout()
{
    Readout r;
    bt::SceneObject* root = playerRoot();
    if (!root || !root->activeInHierarchy())
    {
        return r;
    }
    r.visible = true;
    if (bt::VehicleController* car = drivenCar(*root))
    {
        r.driving = true;
        const CarDamage* damage = car->getComponent<CarDamage>();
        // A car without a CarDamage component reads as undamaged, giving a full bar and "Car 100
        // %".
        r.health = damage ? damage->health / CarDamage::CAR_HEALTH : 1.0f;
        // The speed stands on the driving panel; the status shows what the panel does not.
        r.primary =
            "Car " + std::to_string(static_cast<int>(std::lround(std::clamp(r.health, 0.0f, 1.0f) * 100.0f))) + " %";
        // Leaves before the character's health and gun are read, so a driver sees the car's
        // condition instead of his own.
        return r;
    }
    if (const CharacterHealth* health = root->getComponent<CharacterHealth>())
    {
        // A maximum of zero gives an empty bar instead of a division by zero.
        r.health = health->MaxHealth > 0.0f ? health->Health / health->MaxHealth : 0.0f;
    }
    if (const bt::KitGun* gun = root->getComponentInChildren<bt::KitGun>(true))
    {
        // Rounds in the clip against its size, for example "12 / 30".
        r.primary = std::to_string(gun->loadedRounds()) + " / " + std::to_string(gun->clipSize);
        r.reloading = gun->isReloading();
        r.reloadProgress = gun->reloadProgress();
    }
    r.health = std::clamp(r.health, 0.0f, 1.0f);
    return r;
}

// An enemy appears only once he is aware, so the map does not give away soldiers who have noticed
// nothing. The alive test drops a dead one even if his body is still active in the scene.
bool PlayerHud::showsOnMap(const AIController& soldier)
{
    if (!soldier.IsAware() || !soldier.object().activeInHierarchy() || soldier.pendingDestroy())
    {
        return false;
    }
    const bt::CombatCharacter* body = soldier.getComponent<bt::CombatCharacter>();
    return body && body->isAlive();
}

PlayerHud::Layout PlayerHud::layout(float width, float height) const
{
    Layout l;
    // The top left corner of the safe area: a notch or a rounded corner never hides the health.
    const bt::Rect safe = bt::Screen::safeArea(width, height);
    const float margin = UiScale::px(MARGIN, width, height);
    const float left = safe.x + margin, top = safe.y + margin;
    const float map = showMinimap ? UiScale::px(minimapSize, width, height) : 0.0f;
    l.minimap = bt::Rect{left, top, map, map};
    l.primaryFont = UiScale::font(30.0f, width, height);
    l.labelFont = UiScale::font(20.0f, width, height);
    // Without the minimap the panel moves left into its place.
    const float panelX = left + (showMinimap ? map + margin : 0.0f);
    const float pad = UiScale::px(10.0f, width, height);
    const float barWidth = UiScale::px(220.0f, width, height);
    const float barHeight = UiScale::px(18.0f, width, height);
    l.healthBar = bt::Rect{panelX + pad, top + pad, barWidth, barHeight};
    l.primaryText = bt::Rect{panelX + pad, l.healthBar.y + barHeight + pad, barWidth, l.primaryFont * 1.2f};
    // The height also covers the small label row that onOverlay places under the main text. If
    // UiScale returned its inputs unchanged, the text would end 74 below the top, and 10 of
    // padding plus 24 for the label make 108.
    l.panel = bt::Rect{panelX, top, barWidth + 2.0f * pad,
                       l.primaryText.y + l.primaryText.height + pad + l.labelFont * 1.2f - top};
    return l;
}

void PlayerHud::onOverlay()
{
    BT_PROFILE_SCOPE("HUD");
    const Readout r = readout();
    if (!r.visible)
    {
        return;
    }
    const float w = static_cast<float>(bt::Screen::width());
    const float h = static_cast<float>(bt::Screen::height());
    const Layout l = layout(w, h);

    bt::Overlay::rect(l.panel, BACKING);
    bt::Overlay::rect(l.healthBar, BAR_EMPTY);
    bt::Rect filled = l.healthBar;
    // The filled part shares the left edge of the empty bar drawn before it, so the dark remainder
    // shows the lost health.
    filled.width *= r.health;
    bt::Overlay::rect(filled, healthColor(r.health));
    bt::LabelStyle big;
    big.fontSize = l.primaryFont;
    big.wrap = false;
    bt::Overlay::label(l.primaryText, r.primary, big);

    bt::LabelStyle small;
    small.fontSize = l.labelFont;
    small.wrap = false;
    // One row serves two purposes: the reload notice with its progress bar, or the word "Ammo" on
    // foot. While driving without a reload it stays blank.
    const bt::Rect below{l.primaryText.x, l.primaryText.y + l.primaryText.height, l.primaryText.width,
                         l.labelFont * 1.2f};
    if (r.reloading)
    {
        small.color = bt::Color{1.0f, 0.85f, 0.3f, 1.0f};
        bt::Overlay::label(below, "Reloading", small);
        // The bar takes the right 45 % of the row, after the word: in a row 220 wide it starts at
        // 121 and is 99 wide.
        bt::Rect progress{below.x + below.width * 0.55f, below.y + below.height * 0.35f, below.width * 0.45f,
                          below.height * 0.3f};
        bt::Overlay::rect(progress, BAR_EMPTY);
        progress.width *= std::clamp(r.reloadProgress, 0.0f, 1.0f);
        bt::Overlay::rect(progress, small.color);
    }
    else if (!r.driving)
    {
        small.color = bt::Color{1.0f, 1.0f, 1.0f, 0.8f};
        bt::Overlay::label(below, "Ammo", small);
    }
    if (showMinimap)
    {
        if (bt::SceneObject* root = playerRoot())
        {
            drawMinimap(l.minimap, root->transform().drawnPosition());
        }
    }
}

void PlayerHud::drawMinimap(const bt::Rect& area, bt::Vec3 centre)
{
    bt::Overlay::rect(area, BACKING);
    // A range of at least 1 keeps the divisions below from dividing by zero.
    const float range = std::max(1.0f, minimapRange);
    const float half = area.width / 2.0f;
    const float dot = std::max(2.0f, UiScale::px(3.0f));
    // North (+Z) up, east (+X) right.
    auto place = [&](bt::Vec3 p, float size, bt::Color c)
    {
        const float dx = (p.x - centre.x) / range;
        const float dz = (p.z - centre.z) / range;
        // The test is made on each axis separately, so the map covers a square; points outside are
        // dropped, not pinned to the edge.
        if (std::abs(dx) > 1.0f || std::abs(dz) > 1.0f)
        {
            return;
        }
        // Taking half the marker's size off the travel keeps it inside the frame: on a map 200
        // wide, a marker of size 6 at dx = 1 is centred 97 from the middle and ends exactly at
        // 100.
        const float x = area.x + half + dx * (half - size / 2.0f);
        const float y = area.y + half - dz * (half - size / 2.0f);
        bt::Overlay::rect(bt::Rect{x - size / 2.0f, y - size / 2.0f, size, size}, c);
    };
    for (const bt::Vec3& p : _roadPoints)
    {
        place(p, dot, ROAD);
    }
    // The scan is started from here, so hiding the minimap also stops the searches.
    if (bt::Time::unscaledTime() >= _nextMarkerScan)
    {
        collectMarkers();
    }
    for (const bt::Ref<bt::VehicleController>& ref : _cars)
    {
        // The list keeps switched-off cars between scans, so activity has to be tested at each
        // draw; a car may also have been destroyed since the last scan.
        if (const bt::VehicleController* car = ref.get();
            car && car->object().activeInHierarchy() && !car->pendingDestroy())
        {
            place(car->transform().drawnPosition(), dot * 2.2f, CAR);
        }
    }
    for (const bt::Ref<AIController>& ref : _soldiers)
    {
        if (const AIController* ai = ref.get(); ai && showsOnMap(*ai))
        {
            place(ai->transform().drawnPosition(), dot * 2.2f, ENEMY);
        }
    }
    // Drawn last and larger than the other markers, so the player's white square stays on top of a
    // car at the same spot.
    place(centre, dot * 3.0f, bt::Color::white());
}
} // namespace game
