// Small helpers over OpenGL 3.3 core (through libepoxy): shader programs and GPU copies of meshes.
#pragma once

#include "engine/render/Mesh.h"

#include <epoxy/gl.h>
#include <string>

namespace bt::detail
{
// Compiles and links a program; 0 with a log line on failure.
GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource);
// Uploads the mesh to the current context when it has no copy there or has changed since.
// Vertex layout: 0 position, 1 normal, 2 uv.
const Mesh::Gpu& meshOnGpu(const Mesh& mesh);
} // namespace bt::detail
