// Input scripts: recorded-by-hand input for tests, bots and replays. A script says which keys,
// buttons, axes, pointer positions and fingers are held in which frames; played through the Input
// system it produces exactly the same input on every run, so the same seed and the same script give
// the same game.
//
// Format (plain text, one instruction per line, '#' starts a comment, blank lines are ignored):
//
//   FRAMES  WHAT         ARGUMENTS
//   30      key space                     press Space: down in frame 30, up in frame 31
//   10-40   key w                         hold W in frames 10 to 40 (both included)
//   5-60    button Fire                   hold an InputKit button
//   5-60    axis Horizontal -1            hold an InputKit axis at a value
//   1-30    axis "CnMouse X" 0 > 4        an axis ramping linearly from 0 (frame 1) to 4 (frame 30)
//   1-20    mouse 100 200 > 300 200       pointer position in screen pixels (y up), moving
//   12      mousebutton left              press a mouse button (left, right, middle, back, forward)
//   15      wheel 1                       scroll (positive: away from the player)
//   40-70   touch 0 100 100 > 400 100     finger 0 down in frame 40 (Began), moving to (400, 100),
//                                         lifted after frame 70 (Ended in frame 71)
//   20      pad a                         press a gamepad button (a, b, x, y, back, start, ...)
//   20-50   padaxis leftx 1               hold a gamepad axis (leftx, lefty, rightx, righty,
//                                         lefttrigger, righttrigger; sticks -1..1, y up)
//
// Frames count from 1, the first frame after the script starts playing. A single frame number
// holds for that one frame: a press. Names with spaces go in double quotes. Key names are those of
// keyFromName ("a", "space", "left shift", "return", ...). "A > B" ramps linearly over the frame
// range. When two lines set the same pointer, finger or axis in the same frame, the later line wins.
// Script input adds to the devices' input; it never releases a key the player holds.
#pragma once

#include "engine/core/Math.h"
#include "engine/input/Keys.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bt
{
// Everything a script holds in one frame.
struct ScriptFrameInput
{
    std::vector<Key> keys;
    std::vector<MouseButton> mouseButtons;
    std::optional<Vec2> mousePosition;
    Vec2 wheel{0.0f};
    std::vector<std::pair<int, Vec2>> touches; // script finger number, screen position
    std::vector<GamepadButton> padButtons;
    std::array<std::optional<float>, GAMEPAD_AXIS_COUNT> padAxes{};
    std::vector<std::pair<std::string, float>> axes; // InputKit axes by name
    std::vector<std::string> buttons;                // InputKit buttons by name

    void clear();
};

class InputScript
{
public:
    // A script file, or the script text itself (anything with a line break or that names no file).
    static std::optional<InputScript> load(const std::string& pathOrText, std::string& error);
    static std::optional<InputScript> loadFile(const std::string& path, std::string& error);
    // Errors name the source and the line: "moves.txt:3: unknown key \"spcae\"".
    static std::optional<InputScript> parse(std::string_view text, std::string& error,
                                            std::string_view sourceName = "input script");

    // The last frame any line mentions (0 for an empty script).
    int lastFrame() const { return _lastFrame; }
    size_t lineCount() const { return _steps.size(); }
    // What the script holds in a frame (1-based); frames outside every line hold nothing.
    void inputAt(int frame, ScriptFrameInput& out) const;

private:
    enum class Kind
    {
        Key,
        MouseButton,
        Mouse,
        Wheel,
        Touch,
        Pad,
        PadAxis,
        Button,
        Axis
    };
    struct Step
    {
        int first = 1;
        int last = 1;
        Kind kind = Kind::Key;
        std::string name;
        int code = 0; // key, mouse button, gamepad control or finger number
        std::array<float, 2> from{};
        std::array<float, 2> to{};
    };
    static bool parseLine(std::string_view line, Step& step, bool& blank, std::string& error);
    static Vec2 at(const Step& s, int frame);

    std::vector<Step> _steps;
    int _lastFrame = 0;
};
} // namespace bt
