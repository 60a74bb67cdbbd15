/*
 * Feeds hand-made SDL window events straight into a display and checks the focus, quit and size
 * state that results. The fixture opens a small window on its own world, and windowEvent stamps
 * each event with that window's ID so the display takes it as its own. A separate test makes the
 * same kind of calls on a display that was not opened.
 */
#include "engine/core/World.h"
#include "engine/render/Display.h"
#include "engine/render/Screen.h"
#include "tests/support/TestDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace bt
{
namespace
{
class DisplayEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        display = test::openTestDisplay(world, 160, 120, whyNot);
        if (!display)
        {
            // Skipping in SetUp also keeps the test body from running, so the tests can use
            // display without a null check.
            GTEST_SKIP() << whyNot;
        }
    }

    SDL_Event windowEvent(Uint8 kind)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        e.window.windowID = SDL_GetWindowID(display->window());
        return e;
    }

    World world;
    Display* display = nullptr;
};

TEST_F(DisplayEventsTest, FocusAndQuitFollowTheWindowsEvents)
{
    EXPECT_TRUE(display->hasFocus());
    display->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(display->hasFocus());
    display->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(display->hasFocus());
    display->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(display->hasFocus());

    SDL_Event other = windowEvent(SDL_WINDOWEVENT_CLOSE);
    other.window.windowID += 100; // another window's close is not ours
    display->handleEvent(other);
    EXPECT_FALSE(display->quitRequested());
    display->handleEvent(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(display->quitRequested());
}

TEST_F(DisplayEventsTest, AResizedWindowDrawsAndProjectsAtItsNewSize)
{
    SDL_SetWindowSize(display->window(), 200, 100);
    // The event leaves its size fields at zero, so the new size has to come from the window
    // itself.
    display->handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(display->window(), &w, &h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(display->width(), w);
    EXPECT_EQ(Screen::width(), w);
    EXPECT_EQ(Screen::height(), h);
    world.frame(1.0f / 60.0f);
    // Pixels count from zero: column w - 1 = 199 is the last one in the frame and w = 200 is
    // already outside.
    EXPECT_EQ(display->readPixel(w - 1, h - 1), Color::black()); // no camera: a black frame
    EXPECT_EQ(display->readPixel(w, h), Color::clear());          // outside the frame
}

TEST(DisplayClosed, CallsOnAClosedDisplayAreRefusedQuietly)
{
    World world;
    Display& display = world.system<Display>();
    EXPECT_FALSE(display.isOpen());
    display.present();
    world.frame(1.0f / 60.0f);
    EXPECT_FALSE(display.saveScreenshot("/tmp/never.png"));
    EXPECT_EQ(display.readPixel(0, 0), Color::clear());
}
} // namespace
} // namespace bt
