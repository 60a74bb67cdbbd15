// The named axes and buttons this program defines (InputKit adds its own when it is linked in), so
// an input script that names one nothing reads ("button Fier") is refused instead of pressing
// nothing while a test passes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bt::InputNames
{
void defineAxis(std::string_view name);
void defineButton(std::string_view name);
bool isAxis(std::string_view name);
bool isButton(std::string_view name);
// Sorted, for messages.
std::vector<std::string> axes();
std::vector<std::string> buttons();
} // namespace bt::InputNames
