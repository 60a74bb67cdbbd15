// Whether play is by touch, and a tap counted once: SDL events pushed in as the platform would.
#include "tests/engine/input/InputTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bt::test
{
namespace
{
SDL_Event at(SDL_Event e, Uint32 ms)
{
    e.common.timestamp = ms;
    return e;
}

// A mouse event as a copy of a touch: SDL's own (its touch-mouse id) or a browser's (an ordinary id).
SDL_Event copied(SDL_Event e, bool bySdl)
{
    const Uint32 id = bySdl ? SDL_TOUCH_MOUSEID : 0;
    (e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) = id;
    return e;
}

class TouchFirst : public InputFixture
{
protected:
    ~TouchFirst() override { Input::setTouchScreenHint(false); }
};

TEST_F(TouchFirst, AFingerOrThePlatformsHintMakesItTouchPlayAMouseClickDoesNot)
{
    ASSERT_FALSE(Input::touchScreenPresent()) << "the test machine has no touch screen";
    EXPECT_FALSE(Input::touchFirst());
    send(mouseButtonEvent(SDL_BUTTON_LEFT, true, 10, 10));
    step();
    send(mouseButtonEvent(SDL_BUTTON_LEFT, false, 10, 10));
    step();
    EXPECT_FALSE(Input::touchFirst()) << "the mouse acting as a finger is no touch";

    send(fingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    EXPECT_TRUE(Input::touchFirst()) << "from the first finger event on";
    world.reset();
    world = std::make_unique<World>();
    ASSERT_TRUE(World::exists());
    EXPECT_FALSE(Input::touchFirst()) << "a finger counts for its own world";

    Input::setTouchScreenHint(true);
    EXPECT_TRUE(Input::touchScreenPresent());
    EXPECT_TRUE(Input::touchFirst());
}

// Per frame: "B" when a touch began, "." when none did, then "m" while the mouse button is held and
// "+" for every touch beyond the first.
class OneFingerPerTap : public InputFixture
{
protected:
    std::string frames(const std::vector<std::vector<SDL_Event>>& perFrame)
    {
        std::string seen;
        for (const std::vector<SDL_Event>& events : perFrame)
        {
            for (const SDL_Event& e : events)
            {
                send(e);
            }
            step();
            const bool began =
                Input::touchCount() > 0 && Input::touch(Input::touchCount() - 1).phase == TouchPhase::Began;
            seen += began ? "B" : ".";
            seen += Input::getMouseButton(0) ? "m" : "";
            seen += std::string(static_cast<size_t>(std::max(Input::touchCount() - 1, 0)), '+');
        }
        return seen;
    }
};

TEST_F(OneFingerPerTap, MouseCopiesOfATapNeverAddASecondFingerAndALaterClickStillActsAsOne)
{
    // SDL copies a finger into mouse events with its touch-mouse id; a browser adds its own, with an
    // ordinary id, while the finger is down or just after the lift.
    for (const bool bySdl : {true, false})
    {
        SCOPED_TRACE(bySdl ? "SDL's copies" : "a browser's copies");
        const Uint32 t = bySdl ? 1000 : 20000;
        const SDL_Event down = at(fingerEvent(SDL_FINGERDOWN, 5, 0.5f, 0.5f), t);
        const SDL_Event up = at(fingerEvent(SDL_FINGERUP, 5, 0.5f, 0.5f), t + 80);
        const SDL_Event move = at(copied(mouseMotionEvent(500, 250, 0, 0), bySdl), t + 1);
        const SDL_Event press = at(copied(mouseButtonEvent(SDL_BUTTON_LEFT, true, 500, 250), bySdl), t + 1);
        const SDL_Event release = at(copied(mouseButtonEvent(SDL_BUTTON_LEFT, false, 500, 250), bySdl), t + 81);
        const SDL_Event pressAfter = at(copied(mouseButtonEvent(SDL_BUTTON_LEFT, true, 500, 250), bySdl), t + 90);
        const SDL_Event releaseAfter = at(copied(mouseButtonEvent(SDL_BUTTON_LEFT, false, 500, 250), bySdl), t + 91);
        EXPECT_EQ(frames({{down, move, press}, {}, {up, release}, {pressAfter}, {releaseAfter}, {}}), "B.....")
            << "one touch for the tap, and the mouse never held";
    }
    // A real click, well after the last finger: the mouse acts as a finger again.
    const SDL_Event click = at(mouseButtonEvent(SDL_BUTTON_LEFT, true, 100, 100), 30000);
    const SDL_Event lift = at(mouseButtonEvent(SDL_BUTTON_LEFT, false, 100, 100), 30050);
    EXPECT_EQ(frames({{click}, {}, {lift}, {}}), "Bm.m..");
}
} // namespace
} // namespace bt::test
