#include "engine/core/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bt
{
bool parseFloatText(std::string_view text, float& out)
{
    // strtof skips leading blanks and needs a terminated string; neither may pass unnoticed.
    // strtof would also take a plus sign and hexadecimal floats, which no one writes in a setting.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) || text.front() == '+' ||
        text.find_first_of("xX") != std::string_view::npos || text.size() > 64)
    {
        return false;
    }
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(copy.c_str(), &end);
    const bool overflow = errno == ERANGE && std::isinf(v);
    if (end != copy.c_str() + copy.size() || overflow)
    {
        return false;
    }
    out = v;
    return true;
}

namespace
{
bool readsBack(const char* text, float value)
{
    float back = 0.0f;
    return parseFloatText(text, back) && (back == value || (back != back && value != value));
}
} // namespace

std::string shortestFloatText(float value)
{
    // The fewest significant digits that read back, then whichever of the fixed and the exponent
    // form is shorter (fixed on a tie), as people write numbers.
    char general[48];
    for (int digits = 1; digits <= 9; ++digits)
    {
        std::snprintf(general, sizeof general, "%.*g", digits, static_cast<double>(value));
        if (readsBack(general, value))
        {
            break;
        }
    }
    char fixed[128];
    for (int decimals = 0; decimals <= 60; ++decimals)
    {
        std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
        if (readsBack(fixed, value))
        {
            break;
        }
    }
    const std::string a(general), b(fixed);
    return b.size() <= a.size() && readsBack(fixed, value) ? b : a;
}
} // namespace bt
