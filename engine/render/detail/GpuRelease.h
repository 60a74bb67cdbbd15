// Frees GPU copies of meshes and textures, but only in the context that made them: a closed
// context already took its names with it.
#pragma once

#include "engine/render/Mesh.h"

namespace bt::detail
{
void releaseMesh(Mesh::Gpu& gpu);
void releaseTexture(unsigned& name, uint64_t context);
} // namespace bt::detail
