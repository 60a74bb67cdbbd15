// JSON text to content values and back. The only place that knows the JSON library.
#pragma once

#include "engine/core/Value.h"

#include <string>
#include <string_view>

namespace bt
{
// False with a message (line and column) when the text is not valid JSON.
bool parseJson(std::string_view text, Value& out, std::string& error);
std::string toJson(const Value& v, bool pretty = false);
// Reads a whole file; false with a message when it cannot be read.
bool readTextFile(const std::string& path, std::string& out, std::string& error);
} // namespace bt
