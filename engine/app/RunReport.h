// What a run prints at its end for tests and tools: watched objects, dumps and the state hash.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace bt
{
class World;
class SceneObject;

// An object by path ("/A/B", inactive ones too) or, failing that, by name among active objects.
SceneObject* findForReport(const World& world, const std::string& pathOrName);
// FNV-1a over every object's active flag and world pose, in tree order.
uint64_t stateHash(const World& world);
void printRunReport(const World& world, const std::vector<std::string>& watch, const std::vector<std::string>& dump,
                    bool hash, std::ostream& out);
} // namespace bt
