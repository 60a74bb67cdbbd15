// Every screen of the game laid out by the real UI system at the sizes players have (a 4:3 laptop,
// the reference 1280x720, a long phone held sideways), with and without a phone's notch: on each,
// and on each panel a player opens there, the buttons that take presses keep apart, keep out of
// the covered edges and are big enough for a thumb, nothing drawn is half under a button, and
// every text is big enough to read.
#include "engine/app/PointerPresses.h"
#include "engine/audio/Audio.h"
#include "engine/content/SceneManager.h"
#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScreenScale.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "kits/ads/AdStandIn.h"
#include "kits/input/OnScreenControl.h"
#include "kits/input/OnScreenStick.h"
#include "kits/input/TouchPad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace game
{
namespace
{
using bt::Rect;
using bt::RectTransform;

struct ScreenSize
{
    int width;
    int height;
    bool notch;
};

constexpr ScreenSize SIZES[] = {{800, 600, false}, {1280, 720, false}, {2400, 1080, false},
                                {800, 600, true},  {1280, 720, true},  {2400, 1080, true}};

// A phone held sideways: the notch on the left, a rounded corner on the right, the home bar below.
bt::ScreenInsets insetsOf(const ScreenSize& s)
{
    if (!s.notch)
    {
        return {};
    }
    return {0.06f * static_cast<float>(s.width), 0.0f, 0.03f * static_cast<float>(s.width),
            0.05f * static_cast<float>(s.height)};
}

// A screen: a scene, and the panels a player opens on it ("/path" shown, "!/path" hidden).
struct Screen
{
    const char* scene;
    std::vector<std::vector<std::string>> states;
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.scene; }

const std::vector<std::string> AS_LOADED;
const std::vector<std::string> GAME_PANELS[] = {
    AS_LOADED,
    {"/UI/PausePanel"},
    {"/UI/OptionsPanel"},
    {"/UI/ControlsPanel"},
    {"/UI/LayoutBar"},
    {"/UI/GameOverMenu"},
    {"/UI/GameOverMenu", "!/UI/GameOverMenu/ContinuePanel", "/UI/GameOverMenu/GameOverText"},
    {"/UI/GetInOut"},
};

const Screen SCREENS[] = {
    {"init", {AS_LOADED}},
    {"MainMenu", {AS_LOADED, {"/UI/OptionsPanel"}, {"/UI/ControlsPanel"}, {"/UI/Loading"}}},
    {"garage",
     {AS_LOADED,
      {"!/UI/Select", "/UI/Selected"},
      {"!/UI/Select", "/UI/Buy", "/UI/Lock", "/UI/Price"},
      {"/UI/DialogBuying"},
      {"/UI/DialogNoMoney"},
      {"/UI/DialogNoVideo"},
      {"/UI/DialogFreeCoins"},
      {"/UI/DialogVideoClosed"}}},
    {"loading", {AS_LOADED}},
    {"demo", {AS_LOADED}},
    {"town", {std::begin(GAME_PANELS), std::end(GAME_PANELS)}},
    {"freeRide2", {AS_LOADED, {"/UI/PausePanel"}}},
};

std::string pathOf(const bt::SceneObject& o)
{
    const bt::SceneObject* parent = o.parentObject();
    return (parent ? pathOf(*parent) : std::string()) + "/" + o.name();
}

bool isButton(const bt::SceneObject& o)
{
    const bt::Button* b = o.getComponent<bt::Button>();
    const bt::OnScreenControl* c = o.getComponent<bt::OnScreenControl>();
    // A look pad, and a stick that comes where the thumb lands, are stretches of the screen, not
    // targets.
    const bt::OnScreenStick* stick = o.getComponent<bt::OnScreenStick>();
    const bool area = o.getComponent<bt::TouchPad>() || (stick && stick->dynamic);
    return (b && b->isActiveAndEnabled()) || (c && c->isActiveAndEnabled() && !area);
}

bool draws(const bt::SceneObject& o)
{
    const bt::Graphic* g = o.getComponent<bt::Graphic>();
    const bt::Text* t = o.getComponent<bt::Text>();
    return g && g->isActiveAndEnabled() && !o.getComponent<bt::Panel>() && (!t || !t->text.empty());
}

bool related(const bt::SceneObject& a, const bt::SceneObject& b)
{
    return a.transform().isChildOf(b.transform()) || b.transform().isChildOf(a.transform());
}

float overlapArea(const Rect& a, const Rect& b)
{
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

bool inside(const Rect& inner, const Rect& outer)
{
    constexpr float SLACK = 0.5f;
    return inner.x >= outer.x - SLACK && inner.y >= outer.y - SLACK && inner.xMax() <= outer.xMax() + SLACK &&
           inner.yMax() <= outer.yMax() + SLACK;
}

std::string show(const Rect& r)
{
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << " " << r.width << "x" << r.height << ")";
    return s.str();
}

// The safe area in widget pixels (y up).
Rect safeRect()
{
    const Rect s = bt::Screen::safeArea();
    return {s.x, static_cast<float>(bt::Screen::height()) - s.yMax(), s.width, s.height};
}

// What is wrong with the screen as laid out now, one line per fault.
std::vector<std::string> layoutFaults(bt::World& world)
{
    std::vector<RectTransform*> widgets = world.system<bt::UiSystem>().widgetsInOrder();
    // The last panel over the whole screen takes every press below it: only what it and the
    // widgets after it show is the screen the player works with.
    size_t top = 0;
    for (size_t i = 0; i < widgets.size(); ++i)
    {
        top = bt::UiSystem::coversScreen(*widgets[i]) ? i : top;
    }
    widgets.erase(widgets.begin(), widgets.begin() + static_cast<std::ptrdiff_t>(top));
    std::vector<RectTransform*> buttons;
    std::vector<RectTransform*> drawn;
    for (RectTransform* w : widgets)
    {
        if (isButton(w->object()))
        {
            buttons.push_back(w);
        }
        else if (draws(w->object()))
        {
            drawn.push_back(w);
        }
    }
    const float width = static_cast<float>(bt::Screen::width());
    const float height = static_cast<float>(bt::Screen::height());
    const float touchFloor = bt::ScreenScale::MIN_TOUCH_SHARE * std::min(width, height) - 0.5f;
    const float textFloor = bt::ScreenScale::MIN_TEXT_SHARE * height - 0.01f;
    const Rect safe = safeRect();
    std::vector<std::string> faults;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const Rect r = buttons[i]->screenRect();
        const std::string name = pathOf(buttons[i]->object());
        if (std::min(r.width, r.height) < touchFloor)
        {
            faults.push_back(name + " is " + show(r) + ", under the touch floor");
        }
        if (!inside(r, safe))
        {
            faults.push_back(name + " " + show(r) + " lies outside the safe area " + show(safe));
        }
        for (size_t j = i + 1; j < buttons.size(); ++j)
        {
            if (overlapArea(r, buttons[j]->screenRect()) > 1.0f)
            {
                faults.push_back(name + " overlaps " + pathOf(buttons[j]->object()));
            }
        }
        for (RectTransform* d : drawn)
        {
            const Rect dr = d->screenRect();
            if (!related(buttons[i]->object(), d->object()) && !inside(r, dr) && overlapArea(r, dr) > 1.0f)
            {
                faults.push_back(name + " covers " + pathOf(d->object()));
            }
        }
    }
    // Pictures and texts side by side, not one half over another (a label over a logo).
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        for (size_t j = i + 1; j < drawn.size(); ++j)
        {
            const Rect a = drawn[i]->screenRect(), b = drawn[j]->screenRect();
            if (!related(drawn[i]->object(), drawn[j]->object()) && !inside(a, b) && !inside(b, a) &&
                overlapArea(a, b) > 1.0f)
            {
                faults.push_back(pathOf(drawn[i]->object()) + " overlaps " + pathOf(drawn[j]->object()));
            }
        }
    }
    for (RectTransform* w : widgets)
    {
        const bt::Text* t = w->getComponent<bt::Text>();
        if (t && t->isActiveAndEnabled() && !t->text.empty())
        {
            const std::string name = pathOf(w->object());
            if (bt::ScreenScale::fontOf(w->object(), t->fontSize) < textFloor)
            {
                faults.push_back(name + " \"" + t->text + "\" is drawn under the text floor");
            }
            if (!inside(w->screenRect(), safe))
            {
                faults.push_back(name + " \"" + t->text + "\" " + show(w->screenRect()) + " leaves the safe area");
            }
        }
    }
    return faults;
}

class ScreenLayoutTest : public ::testing::TestWithParam<Screen>
{
protected:
    void SetUp() override
    {
        bt::SavedSettings::open(":memory:");
        bt::Audio::setSilent(true);
        bt::ads::AdStandIn::reset();
        // Played by touch: the on-screen controls show, as on a phone.
        bt::Input::setTouchScreenHint(true);
        bt::Screen::setSize(1280, 720);
        std::vector<std::string> errors;
        ASSERT_TRUE(bt::SceneManager::loadProject(errors)) << (errors.empty() ? "" : errors.front());
        world.system<bt::Input>().setScreenSize(1280, 720);
        world.system<bt::PointerPresses>();
        world.system<bt::UiSystem>();
        ASSERT_TRUE(bt::SceneManager::loadSceneNow(world, GetParam().scene));
        world.frame(1.0f / 60.0f);
    }
    void TearDown() override
    {
        world.clearScene();
        bt::Screen::setSafeInsets({});
        bt::Screen::setSize(1280, 720);
        bt::Input::setTouchScreenHint(false);
        bt::ads::AdStandIn::reset();
        bt::SavedSettings::close();
    }

    // Shows and hides what the state names; returns the objects with their former flags.
    std::vector<std::pair<bt::SceneObject*, bool>> open(const std::vector<std::string>& state)
    {
        std::vector<std::pair<bt::SceneObject*, bool>> before;
        for (const std::string& entry : state)
        {
            const bool hide = entry[0] == '!';
            bt::SceneObject* o = world.findPath(hide ? entry.substr(1) : entry);
            EXPECT_TRUE(o) << entry << " is not in " << GetParam().scene;
            if (o)
            {
                before.emplace_back(o, o->activeSelf());
                o->setActive(!hide);
            }
        }
        return before;
    }

    bt::World world;
};

TEST_P(ScreenLayoutTest, ButtonsKeepApartInTheSafeAreaAndButtonsAndTextsMeetTheirFloors)
{
    for (const ScreenSize& size : SIZES)
    {
        bt::Screen::setSize(size.width, size.height);
        bt::Screen::setSafeInsets(insetsOf(size));
        world.system<bt::Input>().setScreenSize(size.width, size.height);
        world.frame(1.0f / 60.0f); // widgets that keep inside the safe area follow it
        for (const std::vector<std::string>& state : GetParam().states)
        {
            // A panel opened by a press is drawn in that frame, before any update of the scene
            // (which would hide the get-in button away from a car).
            const auto before = open(state);
            std::ostringstream where;
            where << GetParam().scene << " at " << size.width << "x" << size.height << (size.notch ? " notched" : "");
            for (const std::string& s : state)
            {
                where << " " << s;
            }
            for (const std::string& fault : layoutFaults(world))
            {
                ADD_FAILURE() << where.str() << ": " << fault;
            }
            for (auto it = before.rbegin(); it != before.rend(); ++it)
            {
                it->first->setActive(it->second);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayoutTest, ::testing::ValuesIn(SCREENS),
                         [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.scene); });
} // namespace
} // namespace game
