// A tap on a phone or in a browser comes as a finger plus mouse copies of it (SDL's, and the
// browser's own). Interface buttons pressed by the app's pointer presses and the kit's on-screen
// buttons must each see one press per tap, and the copies must not fire as a mouse click.
#include "engine/app/PointerPresses.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"
#include "kits/input/InputKit.h"
#include "tests/engine/input/InputTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace bt::test
{
namespace
{
class TapCounter : public Component
{
    BT_COMPONENT(TapCounter, Component)
public:
    int presses = 0;
    static void describe(TypeBuilder<TapCounter>& t) { t.method("Pressed", &TapCounter::pressed); }
    void pressed() { ++presses; }
};
BT_REGISTER_COMPONENT(TapCounter)

// On a 1000 x 500 screen: an interface button over the left half, the Jump button over the right.
const char* SCENE = R"({"objects": [
    {"name": "Counter", "components": [{"type": "TapCounter"}]},
    {"name": "Pause", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
        {"type": "Button", "target": "/Counter:TapCounter", "handler": "Pressed"}]},
    {"name": "Jump", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "OnScreenButton", "buttonName": "Jump"}]}
]})";

class OnePressPerTap : public InputFixture
{
protected:
    OnePressPerTap()
    {
        Screen::setSize(1000, 500);
        world->system<PointerPresses>();
        world->system<UiSystem>();
        load(SCENE);
    }
    ~OnePressPerTap() override { Screen::setSize(1280, 720); }

    // A tap at a window point (pixels, y down) with the copies a browser makes: mouse events with
    // an ordinary id, with the finger down and right after it is lifted. Returns how often Jump
    // went down, and fails when a mouse button was ever seen held.
    int tapWithCopies(int x, int y, Uint32 ms)
    {
        const float fx = static_cast<float>(x) / 1000.0f, fy = static_cast<float>(y) / 500.0f;
        const auto at = [](SDL_Event e, Uint32 t)
        {
            e.common.timestamp = t;
            return e;
        };
        const SDL_Event frames[][3] = {
            {at(fingerEvent(SDL_FINGERDOWN, 3, fx, fy), ms), at(mouseMotionEvent(x, y, 0, 0), ms + 1),
             at(mouseButtonEvent(SDL_BUTTON_LEFT, true, x, y), ms + 1)},
            {at(fingerEvent(SDL_FINGERUP, 3, fx, fy), ms + 70),
             at(mouseButtonEvent(SDL_BUTTON_LEFT, false, x, y), ms + 71),
             at(mouseButtonEvent(SDL_BUTTON_LEFT, true, x, y), ms + 80)},
            {at(mouseButtonEvent(SDL_BUTTON_LEFT, false, x, y), ms + 81), {}, {}},
        };
        int downs = 0;
        for (const auto& events : frames)
        {
            for (const SDL_Event& e : events)
            {
                send(e);
            }
            step();
            downs += InputKit::getButtonDown("Jump") ? 1 : 0;
            EXPECT_FALSE(Input::getMouseButton(0)) << "a copy of the tap read as a click";
            EXPECT_FALSE(InputKit::getButton("Fire")) << "a copy of the tap fired";
        }
        step(2);
        return downs;
    }
    int presses() { return component<TapCounter>("/Counter").presses; }
};

TEST_F(OnePressPerTap, AnInterfaceButtonAndAnOnScreenButtonEachSeeOnePressPerTap)
{
    EXPECT_EQ(tapWithCopies(250, 250, 1000), 0);
    EXPECT_EQ(presses(), 1) << "the pointer presses pressed the interface button once";
    EXPECT_EQ(tapWithCopies(750, 250, 5000), 1) << "the on-screen button went down once";
    EXPECT_EQ(presses(), 1);
}
} // namespace
} // namespace bt::test
