/*
 * Parses input scripts, plays them on an Input and checks the reads frame by frame. Each script
 * line gives frames, counted from 1, then a kind of input and its arguments; parsing yields an
 * InputScript or an error text that names the line. Axis and button names have to be defined
 * before a script using them is parsed, so that happens during static initialisation. Playback
 * tests hand the script over first and then step, and the replay test runs one script in two new
 * worlds and compares the recorded text.
 */
#include "tests/engine/input/InputTestSupport.h"

#include "engine/input/InputNames.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace bt::test
{
namespace
{
// This test program's named inputs, as InputKit defines the game's.
[[maybe_unused]] const bool g_names = [] {
    // Runs once, while g_names is initialised. The error texts expected below list exactly these
    // names in sorted order, so defining another one in this program means changing those texts.
    for (const char* axis : {"Horizontal", "Vertical", "CnMouse X"})
    {
        InputNames::defineAxis(axis);
    }
    InputNames::defineButton("Fire");
    return true;
}();

InputScript parsed(const std::string& text)
{
    std::string error;
    auto s = InputScript::parse(text, error);
    EXPECT_TRUE(s.has_value()) << error;
    // A failed parse has already been reported, and the empty script lets the test go on without
    // reading an optional that holds nothing.
    return s ? *s : InputScript{};
}

TEST(InputScriptParse, RefusesBrokenLinesNamingTheLine)
{
    // The second text may be any part of the message. Comment and blank lines count, which is why
    // the third line of "# fine\n\n0 key a" is blamed. The last two entries pass their length to
    // keep a NUL inside the text: it must not cut the name down to "a", which would be a valid
    // key.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"10 key spcae", "script:1: unknown key \"spcae\""},
        {"# fine\n\n0 key a", "script:3: \"0\" is not a frame"},
        {"5-3 key a", "\"5-3\" is not a frame"},
        {"x key a", "\"x\" is not a frame"},
        {"1-999999999 key a", "is not a frame"},
        {"12", "expected FRAMES WHAT ARGUMENTS"},
        {"1 fly high", "unknown instruction \"fly\""},
        {"1 key left shift", "takes one name"},
        {"1 button", "needs a button name"},
        {"1 axis Horizontal", "expected a value"},
        {"1 axis Horizontal nan", "not a finite number"},
        {"1 axis Horizontal 1e30", "not a finite number"},
        {"1-5 axis Horizontal 0 > ", "expected a value"},
        {"1 mouse 10", "expected X Y"},
        {"1 touch 12 5 5", "finger number 0 to 9"},
        {"1 touch 0 5", "expected X Y"},
        {"1 pad z", "unknown gamepad button \"z\""},
        {"1 padaxis leftz 1", "unknown gamepad axis"},
        {"1 mousebutton thumb", "unknown mouse button"},
        {"1 button \"Fire", "quote is not closed"},
        {"5 button Fier", "script:1: unknown button \"Fier\" (the buttons are: Fire)"},
        {"5 axis Horizantal 1", "script:1: unknown axis \"Horizantal\" (the axes are: CnMouse X, Horizontal, Vertical)"},
        {std::string("1 key \"a\0b\"", 11), "unknown key"},
        {std::string("1 key a\0", 8), "unknown key"},
    };
    for (const auto& [text, expected] : cases)
    {
        std::string error;
        EXPECT_FALSE(InputScript::parse(text, error, "script").has_value()) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << " gave: " << error;
    }
}

TEST(InputScriptParse, HoldsRampsAndQuotedNamesFrameByFrame)
{
    // The ramp runs evenly from its first frame to its last: -1 at frame 2, 0 at frame 3 and 1 at
    // frame 4. The later line for the same axis replaces it with 5 in frames 3 and 4.
    const InputScript s = parsed("# a comment\n"
                                 "2-4   axis \"CnMouse X\" -1 > 1   # trailing comment\r\n"
                                 "3     button Fire\n"
                                 "3-4   axis \"CnMouse X\" 5\n"
                                 "4     touch 1 10 20\n");
    EXPECT_EQ(s.lastFrame(), 4);
    // The comment line is not counted, only the four instructions.
    EXPECT_EQ(s.lineCount(), 4u);
    // One object is reused for every frame, so inputAt has to clear what the frame before left in
    // it. Frame 5 shows this by coming back empty.
    ScriptFrameInput in;
    s.inputAt(1, in);
    EXPECT_TRUE(in.axes.empty());
    s.inputAt(2, in);
    ASSERT_EQ(in.axes.size(), 1u);
    EXPECT_EQ(in.axes[0], (std::pair<std::string, float>("CnMouse X", -1.0f)));
    s.inputAt(3, in);
    EXPECT_EQ(in.axes[0].second, 5.0f) << "the later line wins";
    EXPECT_EQ(in.buttons, std::vector<std::string>{"Fire"});
    s.inputAt(4, in);
    ASSERT_EQ(in.touches.size(), 1u);
    EXPECT_EQ(in.touches[0], (std::pair<int, Vec2>(1, Vec2(10, 20))));
    s.inputAt(5, in);
    EXPECT_TRUE(in.axes.empty() && in.buttons.empty() && in.touches.empty());
}

TEST(InputScriptParse, LoadsAFileOrTextAndSaysWhichFileIsMissing)
{
    const std::string path = (std::filesystem::temp_directory_path() / "bt_moves.txt").string();
    {
        // The temporary stream is destroyed at the semicolon, so the file is written and closed
        // before load reads it.
        std::ofstream(path) << "1 key w\n2 key nope\n";
    }
    std::string error;
    EXPECT_FALSE(InputScript::load(path, error).has_value());
    // The message carries the file's name without its folder.
    EXPECT_EQ(error, "bt_moves.txt:2: unknown key \"nope\"");
    std::remove(path.c_str());

    // A path is a path: one that names nothing is reported as such, spaces and all.
    for (const char* missing : {"missing-moves.txt", "my moves.txt", "scripts/walk and drive.txt"})
    {
        EXPECT_FALSE(InputScript::load(missing, error).has_value());
        // The same error string serves every call, and the exact comparison shows that it is
        // overwritten and not added to.
        EXPECT_EQ(error, std::string("cannot read input script ") + missing + ": no such file");
    }
    // Begins with a number, as a script line does, so it could be meant as a file or as script
    // text, and the message reports both failures.
    EXPECT_FALSE(InputScript::load("12 walks.txt", error).has_value());
    EXPECT_EQ(error, "cannot read input script 12 walks.txt: no such file, and as script text: input script:1: "
                     "unknown instruction \"walks.txt\"");
    EXPECT_TRUE(InputScript::load("1-3 key w", error).has_value()) << error;

    // A folder or a FIFO is no script, and reading one neither hangs nor throws.
    const std::string fifo = (std::filesystem::temp_directory_path() / "bt_moves.fifo").string();
    // mkfifo fails if the path exists, for example after an earlier run that was cut short.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO to read normally waits for a writer, so load must look at the kind of file
    // before it opens it.
    EXPECT_FALSE(InputScript::load(fifo, error).has_value());
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    std::remove(fifo.c_str());
    EXPECT_FALSE(InputScript::load(std::filesystem::temp_directory_path().string(), error).has_value());
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

using ScriptPlayback = InputFixture;

TEST_F(ScriptPlayback, AScriptedPressIsDownInItsFrameAndUpInTheNext)
{
    Input::playScript(parsed("3 key space\n5-6 mousebutton left\n"));
    std::string seen;
    for (int frame = 1; frame <= 8; ++frame)
    {
        step();
        // The script's last frame is 6, after which the number falls back to 0. The loop goes on
        // because the mouse button's up edge comes in frame 7.
        EXPECT_EQ(input.scriptFrame(), frame <= 6 ? frame : 0);
        // Down is asked before held, since both are true in the frame of a press. Two characters
        // are added per frame, first the key and then the mouse button, so frame 3 is "D." and
        // frame 5 is ".d".
        seen += Input::getKeyDown(Key::Space) ? "D" : Input::getKeyUp(Key::Space) ? "U" : Input::getKey(Key::Space) ? "H" : ".";
        seen += Input::getMouseButtonDown(0) ? "d" : Input::getMouseButtonUp(0) ? "u" : Input::getMouseButton(0) ? "h" : ".";
    }
    EXPECT_EQ(seen, "....D.U..d.h.u..");
    EXPECT_FALSE(input.scriptPlaying());
}

TEST_F(ScriptPlayback, ScriptedFingersGoThroughEveryPhase)
{
    // Finger 0 is at x 0, 10 and 20 in frames 2 to 4, a movement of 10 per frame. It ends in frame
    // 5, one frame after its line.
    Input::playScript(parsed("2-4 touch 0 0 0 > 20 0\n3 touch 1 5 5\n"));
    std::vector<std::string> seen;
    for (int frame = 1; frame <= 6; ++frame)
    {
        step();
        std::ostringstream s;
        for (const Touch& t : Input::touches())
        {
            // The phase's number picks the letter, so the string must follow the order of the
            // enum's values.
            s << t.fingerId << "BMSEC"[static_cast<int>(t.phase)] << t.deltaPosition.x << " ";
        }
        seen.push_back(s.str());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "0B0 ", "0M10 1B0 ", "0M10 1E0 ", "0E0 ", ""}));
}

TEST_F(ScriptPlayback, ScriptInputAddsToThePlayersAndNeverReleasesAHeldKey)
{
    send(keyEvent(SDL_SCANCODE_W, true));
    Input::playScript(parsed("1 key w\n1-2 axis Vertical 0.5\n"));
    step();
    EXPECT_TRUE(Input::getKeyDown(Key::W));
    EXPECT_EQ(Input::scriptAxis("Vertical"), 0.5f);
    // Goes to frame 3, past both script lines, while no key-up was ever sent for the player's W.
    step(2);
    EXPECT_TRUE(Input::getKey(Key::W)) << "the player still holds W after the script let go";
    EXPECT_FALSE(Input::getKeyUp(Key::W));
    EXPECT_FALSE(Input::scriptAxis("Vertical").has_value());
}

// Writes down everything input shows each frame, as game code would see it.
class InputRecorder : public Component
{
    BT_COMPONENT(InputRecorder, Component)
public:
    // Gains one line per frame and is read by replay() after the last one.
    std::string log;
    void onUpdate() override
    {
        std::ostringstream s;
        // The frame number leads the line, so the same input arriving a frame late also makes the
        // records differ. -9 stands for an axis with no scripted value, as the script's own values
        // stay between -1 and 1.
        s << Time::frameCount() << ':' << Input::getKey(Key::W) << Input::getKeyDown(Key::Space)
          << Input::getMouseButton(0) << ' ' << Input::mousePosition().x << ',' << Input::mousePosition().y << ' '
          << Input::mouseDelta().x << ' ' << Input::mouseWheel().y << ' ' << Input::padAxis(GamepadAxis::LeftX)
          << Input::padButton(GamepadButton::A) << ' ' << Input::scriptAxis("Horizontal").value_or(-9)
          << Input::scriptButton("Fire");
        for (const Touch& t : Input::touches())
        {
            s << " t" << t.fingerId << static_cast<int>(t.phase) << ',' << t.position.x << ',' << t.deltaPosition.y;
        }
        log += s.str() + "\n";
    }
};
BT_REGISTER_COMPONENT(InputRecorder)

std::string replay(const std::string& script)
{
    // A new world for each run, so nothing held or counted in one replay reaches the next. It owns
    // the recorder, whose log is copied out before the world is destroyed.
    World world;
    InputRecorder& rec = world.createObject("Recorder").addComponent<InputRecorder>();
    std::string error;
    auto s = InputScript::parse(script, error);
    EXPECT_TRUE(s) << error;
    world.system<Input>().play(*s);
    // The script ends at frame 30, so the last frames also record how everything is let go.
    for (int i = 0; i < 40; ++i)
    {
        // A fixed time step keeps the real clock out of the record.
        world.frame(1.0f / 60.0f);
    }
    return rec.log;
}

TEST(ScriptReplay, TheSameScriptGivesTheSameInputEveryRun)
{
    const std::string script = "1-20 key w\n5 key space\n3-30 mouse 0 0 > 270 90\n10-12 mousebutton left\n"
                               "4 wheel -1\n6-9 padaxis leftx -0.5 > 1\n7-8 pad a\n2-25 axis Horizontal 1 > -1\n"
                               "15-18 button Fire\n8-16 touch 3 50 50 > 90 10\n9-11 touch 0 1 1\n";
    const std::string first = replay(script);
    EXPECT_EQ(first, replay(script));
    // The extra line presses Space once more, which the recorder writes down. Without this check,
    // two records that both missed the script would pass as equal.
    EXPECT_NE(first, replay(script + "12 key space\n")) << "the record must see the script at all";
}
} // namespace
} // namespace bt::test
