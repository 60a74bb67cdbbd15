// Small helpers over OpenGL 3.3 core (through libepoxy): shader programs and GPU copies of meshes.
#pragma once

#include "engine/render/Mesh.h"

#include <epoxy/gl.h>
#include <string>

namespace bt::detail
{
// Compiles and links a program; 0 with a log line on failure.
GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource);
// Per-instance data of an instanced draw: model matrix, normal matrix, colour.
struct InstanceData
{
    float model[16];
    float normal[9];
    float color[4];
};

// Uploads the mesh to the current context when it has no copy there or has changed since.
// Vertex layout: 0 position, 1 normal, 2 uv, 11 colour (white without colours); per instance from `instances`: 3-6 model matrix,
// 7-9 normal matrix, 10 colour.
const Mesh::Gpu& meshOnGpu(const Mesh& mesh, GLuint instances);
} // namespace bt::detail
