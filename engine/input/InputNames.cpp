/*
 * Keeps two separate sorted sets of names, one for axes and one for buttons, which the define
 * functions fill and the lookups and listings read.
 */
#include "engine/input/InputNames.h"

#include <set>

namespace bt::InputNames
{
namespace
{
using Names = std::set<std::string, std::less<>>;
Names& axisNames()
{
    // Built on the first call, so names can be defined even during static initialisation.
    static Names n;
    return n;
}
Names& buttonNames()
{
    static Names n;
    return n;
}
} // namespace

void defineAxis(std::string_view name) { axisNames().emplace(name); }
void defineButton(std::string_view name) { buttonNames().emplace(name); }
bool isAxis(std::string_view name) { return axisNames().count(name) != 0; }
bool isButton(std::string_view name) { return buttonNames().count(name) != 0; }
std::vector<std::string> axes() { return {axisNames().begin(), axisNames().end()}; }
std::vector<std::string> buttons() { return {buttonNames().begin(), buttonNames().end()}; }
} // namespace bt::InputNames
