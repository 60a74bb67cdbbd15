#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace bt::Application
{
namespace
{
bool& requested()
{
    static bool flag = false;
    return flag;
}
} // namespace

void quit()
{
    if (!requested())
    {
        Log::info("quit requested");
    }
    requested() = true;
}

bool quitRequested() { return requested(); }
void clearQuit() { requested() = false; }
} // namespace bt::Application
