/*
 * Feeds made-up SDL finger, mouse and window events to the input fixture and reads the touch list
 * back frame by frame. Events passed to send show up in Input after the next step, so a check sees
 * the sum of what was sent before that step. When one frame holds more than a finger can show at
 * once, the later phases are carried into the following frames.
 */
#include "tests/engine/input/InputTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace bt::test
{
namespace
{
using TouchPhases = InputFixture;

// "id:phase" of every touch this frame, e.g. "0:B 1:M"; phases B, M, S, E, C.
std::string touchList()
{
    std::string s;
    for (const Touch& t : Input::touches())
    {
        // Appended piece by piece: g++ 12's -Wrestrict misreads a literal + temporary string here.
        if (!s.empty())
        {
            s += ' ';
        }
        s += std::to_string(t.fingerId);
        s += ':';
        // The phase's number picks the letter, so the enum has to count from 0 in the order B, M,
        // S, E, C.
        s += "BMSEC"[static_cast<int>(t.phase)];
    }
    return s;
}

TEST_F(TouchPhases, AFingerBeginsMovesRestsAndEndsThenLeavesTheList)
{
    send(fingerEvent(SDL_FINGERDOWN, 11, 0.1f, 0.2f));
    step();
    ASSERT_EQ(touchList(), "0:B");
    // SDL gives fractions of the window from the top left: 0.1 becomes x 100, and 0.2 from the top
    // becomes 0.8 of the height, y 400, on a screen of 1000 by 500.
    EXPECT_EQ(Input::touch(0).position, Vec2(100, 400)) << "screen pixels, y up";
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(0, 0));

    send(fingerEvent(SDL_FINGERMOTION, 11, 0.2f, 0.2f));
    send(fingerEvent(SDL_FINGERMOTION, 11, 0.3f, 0.1f));
    step();
    EXPECT_EQ(touchList(), "0:M");
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(200, 50)) << "all movement since the previous frame";

    step();
    EXPECT_EQ(touchList(), "0:S");
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(0, 0));

    send(fingerEvent(SDL_FINGERUP, 11, 0.3f, 0.1f));
    step();
    EXPECT_EQ(touchList(), "0:E");
    step();
    EXPECT_EQ(touchList(), "");
}

TEST_F(TouchPhases, ATapShorterThanAFrameStillBeginsAndEndsInTwoFrames)
{
    send(fingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    send(fingerEvent(SDL_FINGERUP, 1, 0.5f, 0.5f));
    send(fingerEvent(SDL_FINGERDOWN, 1, 0.6f, 0.5f)); // the same finger taps again
    step();
    EXPECT_EQ(touchList(), "0:B");
    // Nothing new is sent from here on: the lift and the second tap were held back, and come out
    // one phase per step.
    step();
    EXPECT_EQ(touchList(), "0:E");
    step();
    EXPECT_EQ(touchList(), "0:B") << "the second tap follows once the first is over";
    EXPECT_EQ(Input::touch(0).position, Vec2(600, 250));
}

TEST_F(TouchPhases, FingerIdsAreTheLowestFreeAndStayWhileDown)
{
    send(fingerEvent(SDL_FINGERDOWN, 100, 0.1f, 0.1f));
    send(fingerEvent(SDL_FINGERDOWN, 200, 0.2f, 0.2f));
    step();
    EXPECT_EQ(touchList(), "0:B 1:B");
    send(fingerEvent(SDL_FINGERUP, 100, 0.1f, 0.1f));
    step();
    EXPECT_EQ(touchList(), "0:E 1:S");
    // Finger 100 showed its end in the last frame, so its id is released in time for this one.
    send(fingerEvent(SDL_FINGERDOWN, 300, 0.3f, 0.3f));
    step();
    EXPECT_EQ(touchList(), "1:S 0:B") << "id 0 is free again; list order is the order fingers came down";
    send(fingerEvent(SDL_FINGERMOTION, 999, 0.3f, 0.3f)); // a finger never seen down is ignored
    step();
    EXPECT_EQ(touchList(), "1:S 0:S");
}

TEST_F(TouchPhases, LosingFocusCancelsTouchesButABeganFrameIsStillSeen)
{
    send(fingerEvent(SDL_FINGERDOWN, 1, 0.1f, 0.1f));
    step();
    send(fingerEvent(SDL_FINGERDOWN, 2, 0.2f, 0.2f));
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // Finger 2 went down, lost the focus and lifted within one frame. Its begin is shown first and
    // the cancel a frame later, while finger 1, already known, is cancelled at once.
    send(fingerEvent(SDL_FINGERUP, 2, 0.2f, 0.2f));
    step();
    EXPECT_EQ(touchList(), "0:C 1:B");
    step();
    EXPECT_EQ(touchList(), "1:C") << "cancelled, not ended: the lift after the cancel is dropped";
    step();
    EXPECT_EQ(touchList(), "");
}

TEST_F(TouchPhases, TheLeftMouseButtonActsAsAFingerOnDesktop)
{
    send(mouseButtonEvent(SDL_BUTTON_LEFT, true, 10, 100));
    step();
    EXPECT_EQ(touchList(), "0:B");
    EXPECT_EQ(Input::touch(0).position, Vec2(10, 400));
    send(mouseMotionEvent(30, 100, 20, 0));
    step();
    EXPECT_EQ(touchList(), "0:M");
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(20, 0));
    send(mouseButtonEvent(SDL_BUTTON_LEFT, false, 30, 100));
    step();
    EXPECT_EQ(touchList(), "0:E");

    // With the emulation off the same press makes no touch, but still counts as a mouse button.
    input.setMouseAsTouch(false);
    send(mouseButtonEvent(SDL_BUTTON_LEFT, true, 10, 100));
    step(2);
    EXPECT_EQ(touchList(), "");
    EXPECT_TRUE(Input::getMouseButton(0));
}
} // namespace
} // namespace bt::test
