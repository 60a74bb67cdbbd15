// Reading the player's stored options, shared by every options file: a key never stored reads as
// the default; a stored value that makes no sense reads as the default too, with a log line naming
// the key, the value and what is used instead.
#pragma once

#include <string>

namespace game::StoredOption
{
void refused(const std::string& key, const std::string& stored, const std::string& fallback);
// An on/off switch, stored as 0 or 1.
bool readSwitch(const std::string& key, bool fallback);
// A number within [min, max].
float readFloat(const std::string& key, float fallback, float min, float max);
} // namespace game::StoredOption
