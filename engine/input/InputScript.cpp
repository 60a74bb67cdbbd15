#include "engine/input/InputScript.h"

#include "engine/core/Files.h"
#include "engine/core/NumberText.h"
#include "engine/input/InputNames.h"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace bt
{
namespace
{
// Far beyond any run, small enough that frame arithmetic never overflows.
constexpr int MAX_FRAME = 100'000'000;
constexpr int MAX_FINGER = 9;
constexpr float MAX_MAGNITUDE = 1.0e6f;

// Splits a line into words; double quotes keep spaces inside a word. Comments are cut here.
bool tokenize(std::string_view line, std::vector<std::string>& out, std::string& error)
{
    out.clear();
    size_t i = 0;
    while (i < line.size())
    {
        const char c = line[i];
        if (c == '#')
        {
            break;
        }
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++i;
            continue;
        }
        std::string word;
        if (c == '"')
        {
            // The search runs to the next quote, so '#' and spaces in between stay in the word. An
            // empty pair of quotes gives an empty word, which is why needName in parseLine tests
            // for one.
            const size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos)
            {
                error = "a quote is not closed";
                return false;
            }
            word = std::string(line.substr(i + 1, end - i - 1));
            i = end + 1;
        }
        else
        {
            // A quote that is not at the start of a word is an ordinary character here, while '#'
            // ends the word at once: w#note gives the word w, and the outer loop then stops at the
            // comment.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
            {
                word += line[i++];
            }
        }
        out.push_back(std::move(word));
    }
    return true;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names)
    {
        out += (out.empty() ? "" : ", ") + n;
    }
    return out.empty() ? "none in this program" : out;
}

// Named inputs must be ones the program reads.
bool knownName(bool button, const std::string& name, std::string& error)
{
    if (button ? InputNames::isButton(name) : InputNames::isAxis(name))
    {
        return true;
    }
    error = std::string("unknown ") + (button ? "button" : "axis") + " \"" + name + "\" (the " +
            (button ? "buttons" : "axes") + " are: " + joined(button ? InputNames::buttons() : InputNames::axes()) +
            ")";
    return false;
}

// A single line read as script text: it starts with a frame number or range.
bool looksLikeScriptLine(std::string_view text)
{
    const size_t start = text.find_first_not_of(" \t");
    return start != std::string_view::npos && text[start] >= '0' && text[start] <= '9';
}

// The whole word has to be consumed, so 12a fails, as do an empty word, a leading plus sign and a
// number too large for int.
bool parseInt(std::string_view s, int& out)
{
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseFloat(const std::string& s, float& out)
{
    return parseFloatText(s, out) && std::isfinite(out) && std::fabs(out) <= MAX_MAGNITUDE;
}

bool parseFrames(const std::string& s, int& first, int& last, std::string& error)
{
    // Searching from index 1 leaves a leading minus with the number: -5 is read as one frame and
    // then refused for being below 1. For 10-40 the dash is at index 2, giving first 10 and last
    // 40.
    const size_t dash = s.find('-', 1);
    const bool ok = dash == std::string::npos
                        ? parseInt(s, first) && (last = first, true)
                        : parseInt(std::string_view(s).substr(0, dash), first) &&
                              parseInt(std::string_view(s).substr(dash + 1), last);
    if (!ok || first < 1 || last < first || last > MAX_FRAME)
    {
        error = "\"" + s + "\" is not a frame or a frame range (N or N-M, 1 <= N <= M)";
        return false;
    }
    return true;
}

// Reads `count` numbers, optionally followed by "> " and `count` more (a ramp).
bool parseValues(const std::vector<std::string>& words, size_t start, int count, std::array<float, 2>& from,
                 std::array<float, 2>& to, std::string& error)
{
    const size_t n = static_cast<size_t>(count);
    // The line "1-30 axis Horizontal 0 > 4" arrives with start 3 and count 1: it has 6 words, with
    // the arrow at index 4. The size is compared first, so words[start + n] is not read past the
    // end.
    const bool ramp = words.size() == start + 2 * n + 1 && words[start + n] == ">";
    if (words.size() != start + n && !ramp)
    {
        error = count == 1 ? "expected a value, or \"A > B\"" : "expected X Y, or \"X Y > X2 Y2\"";
        return false;
    }
    for (size_t i = 0; i < n; ++i)
    {
        if (!parseFloat(words[start + i], from[i]) || (ramp && !parseFloat(words[start + n + 1 + i], to[i])))
        {
            error = "a value is not a finite number";
            return false;
        }
        if (!ramp)
        {
            // Equal ends let at() treat a constant like a ramp. With count 1 the second element
            // keeps its initial 0.
            to[i] = from[i];
        }
    }
    return true;
}
} // namespace

// The vectors keep their capacity, so one object can be refilled frame after frame. An empty
// padAxes entry means no line sets that axis, unlike one held at 0.
void ScriptFrameInput::clear()
{
    keys.clear();
    mouseButtons.clear();
    mousePosition.reset();
    wheel = Vec2(0.0f);
    touches.clear();
    padButtons.clear();
    padAxes.fill(std::nullopt);
    axes.clear();
    buttons.clear();
}

// Text with a line break is parsed directly. A single line that names something existing is loaded
// as a file, even if it also reads as an instruction; otherwise it is parsed only when it starts
// with a digit, so a lone comment line is reported as a missing file.
std::optional<InputScript> InputScript::load(const std::string& pathOrText, std::string& error)
{
    const bool oneLine = pathOrText.find('\n') == std::string::npos;
    if (oneLine && files::kindOf(pathOrText) != files::Kind::Missing)
    {
        return loadFile(pathOrText, error); // whatever it is, it names a file
    }
    if (oneLine && !looksLikeScriptLine(pathOrText))
    {
        // A path is a path, spaces and all: "my moves.txt" is no instruction.
        error = "cannot read input script " + pathOrText + ": no such file";
        return std::nullopt;
    }
    std::optional<InputScript> script = parse(pathOrText, error);
    if (!script && oneLine)
    {
        // A missing file called 3moves.txt also starts with a digit and gets here, so the message
        // gives both readings.
        error = "cannot read input script " + pathOrText + ": no such file, and as script text: " + error;
    }
    return script;
}

std::optional<InputScript> InputScript::loadFile(const std::string& path, std::string& error)
{
    std::string text, why;
    if (!files::readRegular(path, text, why))
    {
        error = "cannot read input script " + path + ": " + why;
        return std::nullopt;
    }
    return parse(text, error, std::filesystem::path(path).filename().string());
}

std::optional<InputScript> InputScript::parse(std::string_view text, std::string& error, std::string_view sourceName)
{
    InputScript script;
    int lineNo = 0;
    size_t pos = 0;
    // Using <= gives the text after the last line break a turn even when it is empty; that counts
    // as a blank line and adds no step. Empty text therefore yields a valid script without steps.
    // With no final break, pos ends one past the size, which stops the loop.
    while (pos <= text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
        {
            end = text.size();
        }
        ++lineNo;
        Step step;
        std::string why;
        bool blank = false;
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!parseLine(line, step, blank, why))
        {
            error = std::string(sourceName) + ":" + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        }
        if (!blank)
        {
            // Lines may come in any order, so the last one need not hold the highest frame.
            script._lastFrame = std::max(script._lastFrame, step.last);
            script._steps.push_back(std::move(step));
        }
    }
    return script;
}

// The caller must pass a new Step and an empty error for each line: fields an instruction does not
// use keep their defaults, and the name check below tests whether error is still empty.
bool InputScript::parseLine(std::string_view line, Step& step, bool& blank, std::string& error)
{
    std::vector<std::string> w;
    if (!tokenize(line, w, error))
    {
        return false;
    }
    blank = w.empty(); // blank or comment
    if (blank)
    {
        return true;
    }
    if (w.size() < 2)
    {
        error = "expected FRAMES WHAT ARGUMENTS";
        return false;
    }
    if (!parseFrames(w[0], step.first, step.last, error))
    {
        return false;
    }
    const std::string& what = w[1];
    const auto needName = [&](const char* kind) {
        if (w.size() < 3 || w[2].empty())
        {
            error = std::string("\"") + what + "\" needs " + kind;
            return false;
        }
        step.name = w[2];
        return true;
    };
    if (what == "key" || what == "pad" || what == "mousebutton")
    {
        // needName fills error itself. If it succeeded, error is still empty and the trouble is an
        // extra word, as in "key left shift" without quotes.
        if (!needName("a name") || w.size() != 3)
        {
            error = error.empty() ? "\"" + what + "\" takes one name (quote names with spaces)" : error;
            return false;
        }
        if (what == "key")
        {
            step.kind = Kind::Key;
            step.code = static_cast<int>(keyFromName(step.name));
            // Key::None is 0, so this catches the names keyFromName does not know.
            if (step.code == 0)
            {
                error = "unknown key \"" + step.name + "\"";
                return false;
            }
            return true;
        }
        bool known = false;
        if (what == "pad")
        {
            GamepadButton b{};
            step.kind = Kind::Pad;
            known = gamepadButtonFromName(step.name, b);
            step.code = static_cast<int>(b);
        }
        else
        {
            MouseButton b{};
            step.kind = Kind::MouseButton;
            known = mouseButtonFromName(step.name, b);
            step.code = static_cast<int>(b);
        }
        if (!known)
        {
            error = "unknown " + std::string(what == "pad" ? "gamepad button" : "mouse button") + " \"" +
                    step.name + "\"";
        }
        return known;
    }
    if (what == "button")
    {
        step.kind = Kind::Button;
        if (!needName("a button name"))
        {
            return false;
        }
        if (w.size() != 3)
        {
            error = "\"button\" takes one name (quote names with spaces)";
            return false;
        }
        return knownName(true, step.name, error);
    }
    if (what == "axis" || what == "padaxis")
    {
        step.kind = what == "axis" ? Kind::Axis : Kind::PadAxis;
        if (!needName("a name and a value"))
        {
            return false;
        }
        if (step.kind == Kind::PadAxis)
        {
            GamepadAxis a{};
            if (!gamepadAxisFromName(step.name, a))
            {
                error = "unknown gamepad axis \"" + step.name + "\"";
                return false;
            }
            step.code = static_cast<int>(a);
        }
        else if (!knownName(false, step.name, error))
        {
            return false;
        }
        return parseValues(w, 3, 1, step.from, step.to, error);
    }
    if (what == "mouse")
    {
        step.kind = Kind::Mouse;
        return parseValues(w, 2, 2, step.from, step.to, error);
    }
    if (what == "wheel")
    {
        step.kind = Kind::Wheel;
        return parseValues(w, 2, 1, step.from, step.to, error);
    }
    if (what == "touch")
    {
        step.kind = Kind::Touch;
        if (w.size() < 3 || !parseInt(w[2], step.code) || step.code < 0 || step.code > MAX_FINGER)
        {
            error = "\"touch\" needs a finger number 0 to " + std::to_string(MAX_FINGER) + " and X Y";
            return false;
        }
        return parseValues(w, 3, 2, step.from, step.to, error);
    }
    error = "unknown instruction \"" + what + "\"";
    return false;
}

// Interpolates linearly; the caller makes sure that frame lies within the step. For "40-70 touch 0
// 100 100 > 400 100", frame 55 gives t = 15/30 = 0.5 and the point (250, 100). A one-frame step
// would divide 0 by 0, so it takes t = 0 and with it the starting value, even if a ramp was
// written.
Vec2 InputScript::at(const Step& s, int frame)
{
    const float t = s.last == s.first ? 0.0f : static_cast<float>(frame - s.first) / static_cast<float>(s.last - s.first);
    return {s.from[0] + (s.to[0] - s.from[0]) * t, s.from[1] + (s.to[1] - s.from[1]) * t};
}

// Walks the steps in script order, which settles overlaps: a later line replaces a pointer
// position, touch or axis value, while wheel amounts add up, so wheel 1 and wheel 2 in one frame
// give 3. Keys and buttons are appended without a duplicate check, so a key held by two
// overlapping lines is listed twice.
void InputScript::inputAt(int frame, ScriptFrameInput& out) const
{
    out.clear();
    const auto setNamed = [](auto& list, const auto& key, auto value) {
        for (auto& entry : list)
        {
            if (entry.first == key)
            {
                entry.second = value;
                return;
            }
        }
        list.emplace_back(key, value);
    };
    for (const Step& s : _steps)
    {
        if (frame < s.first || frame > s.last)
        {
            continue;
        }
        const Vec2 v = at(s, frame);
        switch (s.kind)
        {
        case Kind::Key: out.keys.push_back(static_cast<Key>(s.code)); break;
        case Kind::MouseButton: out.mouseButtons.push_back(static_cast<MouseButton>(s.code)); break;
        case Kind::Mouse: out.mousePosition = v; break;
        // parseValues puts a lone number in element 0, so it arrives as v.x, though scrolling is
        // along y.
        case Kind::Wheel: out.wheel.y += v.x; break;
        case Kind::Touch: setNamed(out.touches, s.code, v); break;
        case Kind::Pad: out.padButtons.push_back(static_cast<GamepadButton>(s.code)); break;
        case Kind::PadAxis: out.padAxes[static_cast<size_t>(s.code)] = v.x; break;
        case Kind::Button: out.buttons.push_back(s.name); break;
        case Kind::Axis: setNamed(out.axes, s.name, v.x); break;
        }
    }
}
} // namespace bt
