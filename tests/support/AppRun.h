// Runs the game's command line in-process, as a player or a script would from a shell, with the
// game's own start hooks and world set-ups, and keeps what it printed. Header-only so that only
// test binaries that link the game use it.
#pragma once

#include "engine/app/App.h"
#include "game/GameSetup.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace bt::test
{
struct AppRun
{
    int code = -1;
    std::string out;
    std::string err;

    // The first line of `out` that starts with `prefix`, or "".
    std::string line(const std::string& prefix) const
    {
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);)
        {
            if (l.rfind(prefix, 0) == 0)
            {
                return l;
            }
        }
        return {};
    }
};

inline AppRun runBlocktown(std::vector<std::string> args, const AppSetup& setup = game::appSetup())
{
    args.insert(args.begin(), "blocktown");
    std::vector<char*> argv;
    for (std::string& a : args)
    {
        argv.push_back(a.data());
    }
    std::ostringstream out, err;
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    AppRun r;
    r.code = runApp(static_cast<int>(argv.size()), argv.data(), setup);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    r.out = out.str();
    r.err = err.str();
    return r;
}
} // namespace bt::test
