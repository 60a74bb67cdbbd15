/*
 * Sends hand-made SDL events to an Input, steps a frame and checks what the static Input reads
 * return. Events take effect at the next step(), so each check follows one, and a down or up edge
 * is expected to last a single frame. Several events sent before one step stand for things that
 * happened between two frames. The closing tests send no events: they read input with no World
 * present and convert between keys and their names.
 */
#include "tests/engine/input/InputTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bt::test
{
namespace
{
using InputEdges = InputFixture;

// What the space key reads in one frame: "D" down, "H" held, "U" up, "-" nothing.
std::string spaceState()
{
    // More than one letter can apply in a frame: a new press reads "DH", and the frame of the
    // release reads "U" alone.
    std::string s;
    s += Input::getKeyDown(Key::Space) ? "D" : "";
    s += Input::getKey(Key::Space) ? "H" : "";
    s += Input::getKeyUp(Key::Space) ? "U" : "";
    return s.empty() ? "-" : s;
}

// Both lists need one entry per frame, because the reads are gathered into a list and compared
// with expected as a whole.
struct EdgeCase
{
    const char* what;
    // Events before each frame: 'p' press, 'r' release, 'k' key-repeat press, 'f' focus lost.
    std::vector<std::string> eventsBeforeFrame;
    std::vector<std::string> expected;
};

TEST_F(InputEdges, EveryPressIsSeenDownOnceAndUpOnceWhateverTheTiming)
{
    // When several changes of one key fall between two frames, they are spread over the following
    // ones. "prpr" arrives before frame 1 and reads as DH, U, DH, U, so neither tap is lost. After
    // "pr" the key is already up, yet frame 1 still shows it down and held.
    const std::vector<EdgeCase> cases = {
        {"held over frames", {"p", "", "", "r", ""}, {"DH", "H", "H", "U", "-"}},
        {"tap between two frames", {"pr", "", ""}, {"DH", "U", "-"}},
        {"two taps between two frames", {"prpr", "", "", "", ""}, {"DH", "U", "DH", "U", "-"}},
        {"release and press again between frames", {"p", "rp", "", ""}, {"DH", "U", "DH", "H"}},
        {"key repeat is not a new press", {"p", "k", "k", "r"}, {"DH", "H", "H", "U"}},
        {"release of a key never pressed", {"r", ""}, {"-", "-"}},
        {"focus lost releases what is held", {"p", "f", ""}, {"DH", "U", "-"}},
        {"focus lost right after a press keeps the press", {"pf", "", ""}, {"DH", "U", "-"}},
    };
    for (const EdgeCase& c : cases)
    {
        // A case may end with the key still held, as the fourth does, and that would spoil the
        // first frame of the next.
        input.reset();
        std::vector<std::string> seen;
        for (const std::string& events : c.eventsBeforeFrame)
        {
            for (char ev : events)
            {
                switch (ev)
                {
                case 'p': send(keyEvent(SDL_SCANCODE_SPACE, true)); break;
                case 'r': send(keyEvent(SDL_SCANCODE_SPACE, false)); break;
                case 'k': send(keyEvent(SDL_SCANCODE_SPACE, true, true)); break;
                case 'f': send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)); break;
                default: break;
                }
            }
            step();
            seen.push_back(spaceState());
        }
        EXPECT_EQ(seen, c.expected) << c.what;
    }
}

TEST_F(InputEdges, KeysReadByNameAndAnUnknownNameIsLoggedOnce)
{
    send(keyEvent(SDL_SCANCODE_LSHIFT, true));
    send(keyEvent(SDL_SCANCODE_F, true));
    step();
    EXPECT_TRUE(Input::getKey("left shift"));
    EXPECT_TRUE(Input::getKey("Shift"));
    EXPECT_TRUE(Input::getKeyDown("F"));
    EXPECT_TRUE(Input::getKeyDown(Key::F));
    EXPECT_FALSE(Input::getKey("g"));
    EXPECT_TRUE(Input::anyKeyDown());

    LogCapture log;
    EXPECT_FALSE(Input::getKey("spcae"));
    EXPECT_FALSE(Input::getKeyDown("spcae"));
    // Two different reads of the same wrong name give one error, so code that asks every frame
    // would not flood the log.
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.contains("spcae"));
}

TEST_F(InputEdges, MouseReadsInScreenPixelsWithYUpAndKeepsButtonEdges)
{
    send(mouseMotionEvent(100, 50, 10, 20)); // window y down: 20 px toward the bottom
    send(mouseButtonEvent(SDL_BUTTON_RIGHT, true, 100, 50));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 2.0f;
    send(wheel);
    step();
    // The screen is 500 high and y is counted from the bottom, so 500 - 50 = 450. The movement
    // flips its sign for the same reason, from 20 to -20.
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 450));
    EXPECT_EQ(Input::mouseDelta(), Vec2(10, -20));
    EXPECT_EQ(Input::mouseWheel(), Vec2(0, 2));
    // Button numbers are not SDL's: 0 is left and 1 is right.
    EXPECT_TRUE(Input::getMouseButtonDown(1));
    EXPECT_FALSE(Input::getMouseButton(0));

    send(mouseButtonEvent(SDL_BUTTON_RIGHT, false, 100, 50));
    step();
    EXPECT_EQ(Input::mouseDelta(), Vec2(0, 0)) << "movement is per frame";
    EXPECT_EQ(Input::mouseWheel(), Vec2(0, 0));
    EXPECT_TRUE(Input::getMouseButtonUp(1));
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 450)) << "the pointer stays where it was";
}

TEST_F(InputEdges, EventsSynthesisedFromTouchesDoNotCountAsTheMouse)
{
    SDL_Event e = mouseButtonEvent(SDL_BUTTON_LEFT, true, 5, 5);
    // SDL marks mouse events it makes from touches with this id. If they counted, one finger would
    // act as a touch and as a click.
    e.button.which = SDL_TOUCH_MOUSEID;
    send(e);
    step();
    EXPECT_FALSE(Input::getMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputEdges, GamepadsMergeAndAPadPulledOutReleasesItsButtons)
{
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.which = 3;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
    send(b);
    b.cbutton.which = 4; // a second pad presses the same button
    send(b);
    SDL_Event a{};
    a.type = SDL_CONTROLLERAXISMOTION;
    a.caxis.which = 3;
    a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL reports a stick pushed up as negative y. The read turns the sign round and scales it, so
    // -32767 becomes 1.0.
    a.caxis.value = -32767; // pushed away from the player
    send(a);
    step();
    // No event announced the pads, so a button or axis event is enough for a pad to be counted.
    EXPECT_EQ(Input::padCount(), 2);
    EXPECT_TRUE(Input::padButtonDown(GamepadButton::Y));
    EXPECT_FLOAT_EQ(Input::padAxis(GamepadAxis::LeftY), 1.0f);

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 3;
    // No button-up or axis event comes with the removal, so Input itself has to drop what pad 3
    // was holding.
    send(removed);
    step();
    EXPECT_TRUE(Input::padButton(GamepadButton::Y)) << "the other pad still holds it";
    EXPECT_FALSE(Input::padButtonDown(GamepadButton::Y));
    EXPECT_FLOAT_EQ(Input::padAxis(GamepadAxis::LeftY), 0.0f);

    removed.cdevice.which = 4;
    send(removed);
    step();
    // The last pad holding Y is gone, so the merged button now gives its up edge.
    EXPECT_TRUE(Input::padButtonUp(GamepadButton::Y));
    EXPECT_EQ(Input::padCount(), 0);
}

TEST(InputWithoutWorld, ReadsAsNothingPressed)
{
    // Stops the test here if a World is left over, since the reads below would then prove nothing.
    ASSERT_FALSE(World::exists());
    EXPECT_FALSE(Input::getKey(Key::Space));
    EXPECT_EQ(Input::touchCount(), 0);
    // A finger id of -1 marks the answer for a touch that does not exist.
    EXPECT_EQ(Input::touch(0).fingerId, -1);
    EXPECT_EQ(Input::mousePosition(), Vec2(0, 0));
    // An optional keeps "no script sets this axis" apart from a scripted value of 0.
    EXPECT_FALSE(Input::scriptAxis("Horizontal").has_value());
}
} // namespace
} // namespace bt::test

namespace bt::test
{
namespace
{
TEST(KeyNames, ReadBackWhateverTheCaseAndAliasesMeanTheUsualKeys)
{
    const std::vector<std::pair<const char*, Key>> cases = {
        {"f", Key::F},           {"F", Key::F},          {"space", Key::Space},   {"Left Shift", Key::LeftShift},
        {"shift", Key::LeftShift}, {"enter", Key::Return}, {"esc", Key::Escape},  {"back", Key::Back},
        {"1", Key::Num1},        {"up arrow", Key::Up},  {"", Key::None},         {"no such key", Key::None},
    };
    for (const auto& [name, key] : cases)
    {
        EXPECT_EQ(keyFromName(name), key) << name;
    }
    EXPECT_EQ(keyName(Key::F), "F") << "shown to players in prompts";
    EXPECT_EQ(keyName(Key::LeftShift), "Left Shift");
    EXPECT_EQ(keyFromName(keyName(Key::Back)), Key::Back);
    EXPECT_EQ(keyName(Key::None), "");
    // A number that is no key gets the same empty name as Key::None.
    EXPECT_EQ(keyName(static_cast<Key>(100000)), "");
}
} // namespace
} // namespace bt::test
