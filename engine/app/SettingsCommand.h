// `blocktown settings ...`: reads and writes the saved settings from the command line, for support
// and for tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace bt
{
// args are the words after "settings":
//   list                          one line per key, sorted: KEY TYPE VALUE
//   get KEY                       prints the value; exit code 1 when the key is absent
//   set KEY int|float|text VALUE  stores the value
//   delete KEY                    removes the key (absent is fine)
// Returns the exit code: 0 done, 1 absent key or store not usable, 2 bad usage or value.
int runSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
} // namespace bt
