/*
 * Turns the command line's words into an AppOptions, reading left to right in one pass and
 * stopping at the first word it can't accept. Words that carry a number go through small
 * converters which accept a text only when all of it is the number, and the parser then applies
 * each option's own range. Fields are written as their options are met, so after a failure the
 * result holds whatever came before the bad word. A repeated single-value option keeps its last
 * value, while watch, dump and set collect theirs.
 */
#include "engine/app/AppOptions.h"

#include <charconv>

namespace bt
{
namespace
{
// from_chars takes a minus sign but no leading space or plus. Comparing the end pointer refuses
// trailing text, so "30x" fails although 30 was read.
bool toInt(const std::string& s, long long& out)
{
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// stof throws on empty, non-numeric and out-of-range text, and the catch turns that into false. It
// also reads "nan" and "inf" as numbers, so callers must check the range themselves.
bool toFloat(const std::string& s, float& out)
{
    try
    {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size();
    }
    catch (...)
    {
        return false;
    }
}

// "L,T,R,B": four pixel counts, none negative.
bool toInsets(const std::string& s, ScreenInsets& out)
{
    // Same order as the text, so piece e lands in edge e.
    float* edges[] = {&out.left, &out.top, &out.right, &out.bottom};
    size_t from = 0;
    for (size_t e = 0; e < 4; ++e)
    {
        // The last piece runs to the end of the text, so a fifth number stays inside it: in
        // "1,2,3,4,5" it is "4,5", which toFloat refuses. With too few commas, find gives npos and
        // the text is refused too.
        const size_t comma = e < 3 ? s.find(',', from) : s.size();
        // Written as a negated range so that NaN, which fails every comparison, is refused along
        // with negatives and infinity.
        if (comma == std::string::npos || !toFloat(s.substr(from, comma - from), *edges[e]) ||
            !(*edges[e] >= 0.0f && *edges[e] < 1e6f))
        {
            return false;
        }
        // A trailing comma puts this at the text's size, where substr still works and gives an
        // empty piece that toFloat refuses.
        from = comma + 1;
    }
    return true;
}
} // namespace

const char* usageText()
{
    return "usage: blocktown [options]\n"
           "       blocktown settings list | get KEY | set KEY int|float|text VALUE | delete KEY\n"
           "options:\n"
           "  --scene NAME          start in this scene (default: the project's start scene)\n"
           "  --headless            no window, no drawing; needs --frames\n"
           "  --frames N            run N frames, then exit (a screenshot renders 30 when not given)\n"
           "  --fixed-dt S          every frame lasts S seconds (repeatable runs)\n"
           "  --seed N              seed of the game's random numbers\n"
           "  --input-script FILE   play keys, buttons, axes and touches from a script\n"
           "  --watch PATH          print an object's active flag and position at exit (repeatable)\n"
           "  --dump PATH           print an object's components and fields as JSON at exit (repeatable)\n"
           "  --state-hash          print a hash over every object's active flag and pose at exit\n"
           "  --screenshot FILE     render the last frame offscreen into a PNG and exit\n"
           "  --width W --height H  window size (default: the saved option, else 1280x720)\n"
           "  --fullscreen          fullscreen window (default: the saved option)\n"
           "  --safe-area L,T,R,B   pixels of each edge a phone's notch and corners cover (left, top, right, bottom)\n"
           "  --debug-draw          show what the game's code draws for debugging (F3 toggles it)\n"
           "  --profile FILE        time the run's parts and write, per part, its time per frame at p50, p95\n"
           "                        and worst as JSON (the frame's own and each profiler scope's, in ms)\n"
           "  --profile-overlay     show the profiler on screen: frame-time graph and a bar per part (F4 toggles it)\n"
           "  --gles                draw through OpenGL ES 3.0 (what the browser and phones have)\n"
           "  --check-content       validate every file under content/ and exit\n"
           "  --list-components     print every component kind with its fields and defaults as JSON\n"
           "  --data-dir DIR        where saved settings live (default: the per-user data folder)\n"
           "  --content-dir DIR     where content is read from\n"
           "  --set NAME=VALUE      a kit's run setting, e.g. --set ad-fill=platform:0,adcolony:1,chartboost:1\n";
}

// Expects error to be empty on entry: the numeric options below keep a message that is already
// there instead of writing their own.
bool parseOptions(const std::vector<std::string>& args, AppOptions& o, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own step then goes past it. The next word is taken
        // whatever it looks like: "--scene --headless" names a scene "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
            {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        float f = 0.0f;
        // Options such as --data-dir may come before the subcommand; everything after it is its own.
        if (a == "settings")
        {
            // Returns without checking the words that follow; they are passed on as they stand.
            o.settingsCommand = true;
            o.settingsArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            return true;
        }
        // Plain switches take no value. Help is one of them and doesn't end the parse, so a bad
        // word after it still fails.
        if (a == "--headless") o.headless = true;
        else if (a == "--check-content") o.checkContent = true;
        else if (a == "--list-components") o.listComponents = true;
        else if (a == "--state-hash") o.stateHash = true;
        else if (a == "--fullscreen") o.fullscreen = o.fullscreenGiven = true;
        else if (a == "--debug-draw") o.debugDraw = true;
        else if (a == "--gles") o.gles = true;
        else if (a == "--profile-overlay") o.profileOverlay = true;
        else if (a == "--help" || a == "-h") o.showHelp = true;
        else if (a == "--scene") { if (!value(o.scene)) return false; }
        else if (a == "--watch") { if (!value(v)) return false; o.watch.push_back(v); }
        else if (a == "--dump") { if (!value(v)) return false; o.dump.push_back(v); }
        else if (a == "--screenshot") { if (!value(o.screenshot)) return false; }
        else if (a == "--input-script") { if (!value(o.inputScript)) return false; }
        else if (a == "--data-dir")
        {
            if (!value(o.dataDir)) return false;
            if (o.dataDir.empty())
            {
                // An empty folder would be ignored and the player's own store used instead.
                error = "--data-dir needs a folder, not an empty text";
                return false;
            }
        }
        else if (a == "--profile")
        {
            if (!value(o.profile)) return false;
            if (o.profile.empty())
            {
                error = "--profile needs a file to write the report to";
                return false;
            }
        }
        else if (a == "--content-dir") { if (!value(o.contentDir)) return false; }
        else if (a == "--set")
        {
            if (!value(v)) return false;
            // Splits at the first equals sign, so "a=b=c" gives the name "a" and the value "b=c".
            // An empty name is refused, an empty value is allowed.
            const size_t eq = v.find('=');
            if (eq == 0 || eq == std::string::npos)
            {
                error = "--set needs NAME=VALUE, not \"" + v + "\"";
                return false;
            }
            o.kitOptions.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        }
        else if (a == "--frames" || a == "--seed" || a == "--width" || a == "--height")
        {
            // The upper bound is the largest 32-bit unsigned value, so the seed's cast below loses
            // nothing.
            if (!value(v) || !toInt(v, n) || n < 0 || n > 0xFFFFFFFFLL)
            {
                // When the value itself was missing, value() has already said so, and that message
                // is kept over this one.
                error = error.empty() ? a + " needs a whole number, not \"" + v + "\"" : error;
                return false;
            }
            // Limits before narrowing to int: --frames 3000000000 becomes 2000000000. Sizes are
            // pulled into 64 to 16384 instead of being refused, so --width 10 gives 64.
            if (a == "--frames") o.frames = static_cast<int>(std::min(n, 2000000000LL));
            else if (a == "--seed") o.seed = static_cast<uint32_t>(n);
            else if (a == "--width") o.width = static_cast<int>(std::max(64LL, std::min(n, 16384LL)));
            else o.height = static_cast<int>(std::max(64LL, std::min(n, 16384LL)));
            // One side is enough to fix the size; the other keeps its default, so --width 800
            // alone means 800 by 720.
            o.sizeGiven = o.sizeGiven || a == "--width" || a == "--height";
        }
        else if (a == "--safe-area")
        {
            // Filled apart from the options, so a list that fails halfway leaves safeArea
            // untouched.
            ScreenInsets insets;
            if (!value(v) || !toInsets(v, insets))
            {
                error = error.empty() ? "--safe-area needs four pixel counts L,T,R,B, not \"" + v + "\"" : error;
                return false;
            }
            o.safeArea = insets;
        }
        else if (a == "--fixed-dt")
        {
            // Zero is refused and exactly 1 is accepted. The negated comparison also catches NaN.
            if (!value(v) || !toFloat(v, f) || !(f > 0.0f) || f > 1.0f)
            {
                error = error.empty() ? "--fixed-dt needs seconds between 0 and 1, not \"" + v + "\"" : error;
                return false;
            }
            o.fixedDt = f;
        }
        else
        {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}
} // namespace bt
