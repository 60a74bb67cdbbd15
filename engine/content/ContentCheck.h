// Validates every scene and template under content/ by building it (without running any hook).
#pragma once

#include <string>
#include <vector>

namespace bt
{
// Every problem found, each naming file, object path, field and what was expected. Empty = fine.
std::vector<std::string> checkAllContent();
} // namespace bt
