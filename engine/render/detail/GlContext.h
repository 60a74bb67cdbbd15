// Which GL context is current. GPU copies of meshes and textures remember the id they were made
// under, so a closed context's names are never reused.
#pragma once

#include <cstdint>

namespace bt::detail
{
// The id of the GL context that is current (0 when there is none).
uint64_t currentGlContext();
void setCurrentGlContext(uint64_t id);
uint64_t newGlContextId();
} // namespace bt::detail
