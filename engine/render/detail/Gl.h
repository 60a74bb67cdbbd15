// The renderer's one way to the GL API, and the one place that picks it: libepoxy on the desktop
// (OpenGL 3.3 core, or OpenGL ES 3.0 with --gles), emscripten's ES 3 headers in the browser
// (WebGL2, which is ES 3.0). Render files include GL only through this header and ask the
// profile's questions here; plus small helpers: shader programs and GPU copies of meshes.
#pragma once

#include "engine/render/Mesh.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
#include <string>

namespace bt::gl
{
enum class Profile
{
    Desktop33,
    Es30,
};

// The browser has WebGL2 only: every context there is ES.
#ifdef __EMSCRIPTEN__
inline constexpr bool ES_ONLY = true;
#else
inline constexpr bool ES_ONLY = false;
#endif

// The profile of the current context. Any ES context counts as ES 3.0: what later versions add (a
// phone's or Mesa's 3.2) is left unused, so an ES run on the desktop draws what WebGL2 draws.
Profile profile();
// Whether the current context can run the renderer: desktop 3.3 or later, or ES 3.0 or later.
bool usable();
// glCopyImageSubData (desktop 4.3 or its extension; not in ES 3.0 or WebGL2).
bool hasImageCopy();
// Texture swizzles (desktop 3.3; ES 3.0 has them but WebGL2 does not, so ES goes without).
bool hasSwizzle();
// Copies a rectangle of level 0 between two 2D textures of the same format; needs hasImageCopy().
void copyImage(GLuint source, GLuint target, int x, int y, int width, int height);
// What every shader starts with: the profile's version line and, on ES, the default precisions.
const char* shaderHeader();
} // namespace bt::gl

namespace bt::detail
{
// Compiles and links a program from sources without a version line (the profile's header goes
// first); 0 with a log line on failure.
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
