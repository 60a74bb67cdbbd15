// Validates every scene and template under content/ by building it (without running any hook).
#pragma once

#include <string>
#include <vector>

namespace bt
{
class World;

// A check of content the engine does not know (a game's own files): adds a line per problem.
using ContentCheck = void (*)(World& scratch, std::vector<std::string>& errors);

// Every problem found, each naming file, object path, field and what was expected. Empty = fine.
// The extra checks run after the scenes and templates, on the same scratch world.
std::vector<std::string> checkAllContent(const std::vector<ContentCheck>& extraChecks = {});
} // namespace bt
