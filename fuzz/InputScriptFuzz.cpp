// Input script text through the script reader, then every frame it names read back.
#include "engine/input/InputNames.h"
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The names the game defines, as InputKit registers them.
    for (const char* axis : {"Horizontal", "Vertical", "CnMouse X", "CnMouse Y", "Throttle", "Brake"})
    {
        bt::InputNames::defineAxis(axis);
    }
    for (const char* button : {"Fire", "Zoom", "InOutCar", "Jump", "Sprint", "Crouch", "Reload", "Cover", "Handbrake"})
    {
        bt::InputNames::defineButton(button);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const auto script = bt::InputScript::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!script)
    {
        return 0;
    }
    // A script may name frame 100 000 000: sample the first frames, the last one and a few between.
    bt::ScriptFrameInput in;
    const int last = script->lastFrame();
    for (int f = 0; f <= std::min(last, 64) + 1; ++f)
    {
        script->inputAt(f, in);
    }
    for (int f : {last / 3, last / 2, last - 1, last, last + 1})
    {
        script->inputAt(f, in);
    }
    return 0;
}
