// The parsed form of a template file.
#pragma once

#include "engine/core/Value.h"

#include <string>

namespace bt
{
struct TemplateData
{
    std::string name;
    std::string file; // for error messages: "content/templates/<name>.json"
    Value root;
};
} // namespace bt
