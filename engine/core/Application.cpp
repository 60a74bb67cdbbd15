/*
 * Keeps run-wide state for the program: a quit flag, a map of options and a map of read-outs with
 * the switch that gates writes to it. Each value sits in a function-local static, so it is built
 * on first use and can be reached even from another file's static initialiser.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

#include <map>

namespace bt::Application
{
namespace
{
bool& requested()
{
    static bool flag = false;
    return flag;
}
std::map<std::string, std::string>& options()
{
    static std::map<std::string, std::string> o;
    return o;
}
} // namespace

void setOption(const std::string& name, const std::string& value) { options()[name] = value; }

std::optional<std::string> option(const std::string& name)
{
    const auto it = options().find(name);
    // Returns a copy, so the caller's value outlives a later clearOptions().
    return it == options().end() ? std::nullopt : std::optional<std::string>(it->second);
}

void clearOptions() { options().clear(); }

namespace
{
std::map<std::string, std::string>& readoutMap()
{
    static std::map<std::string, std::string> r;
    return r;
}

bool& wantedFlag()
{
    static bool wanted = false;
    return wanted;
}
} // namespace

void setReadoutsWanted(bool wanted) { wantedFlag() = wanted; }
bool readoutsWanted() { return wantedFlag(); }

void setReadout(const std::string& name, const std::string& json)
{
    // Turning the switch off stops new writes but leaves entries already stored.
    if (wantedFlag())
    {
        readoutMap()[name] = json;
    }
}
const std::map<std::string, std::string>& readouts() { return readoutMap(); }

void quit()
{
    // Repeated requests in one run log a single line.
    if (!requested())
    {
        Log::info("quit requested");
    }
    requested() = true;
}

bool quitRequested() { return requested(); }
void clearQuit() { requested() = false; }
} // namespace bt::Application
