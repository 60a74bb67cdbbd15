#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bt::detail
{
namespace
{
std::string describe(const char* condition, std::string_view message, const char* file, int line)
{
    return "assertion failed: " + std::string(message) + " (" + condition + ", " + file + ":" + std::to_string(line) +
           ")";
}
} // namespace

void assertionFailed(const char* condition, std::string_view message, const char* file, int line)
{
    // Straight to stderr: a test's log capture must not swallow the reason the program stopped.
    const std::string text = describe(condition, message, file, line);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

void assertionLogged(const char* condition, std::string_view message, const char* file, int line)
{
    Log::error(describe(condition, message, file, line));
}
} // namespace bt::detail
