// Floats to and from text the same way everywhere: the C locale's decimal point, the whole text is
// the number, and printing keeps the shortest digits that read back as the same float.
#pragma once

#include <string>
#include <string_view>

namespace bt
{
// True when all of `text` is one finite or infinite float; `out` is left alone otherwise.
bool parseFloatText(std::string_view text, float& out);
// The shortest text that parseFloatText reads back as exactly `value`.
std::string shortestFloatText(float value);
} // namespace bt
