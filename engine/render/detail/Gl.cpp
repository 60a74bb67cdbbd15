/*
 * Builds shader programs and keeps the GL copies of meshes and textures. meshOnGpu and
 * Texture::glTexture upload on first use and then return the stored names, as long as they belong
 * to the current context; a mesh is also sent again when its version changes. The release
 * functions delete names only in the context that made them, and forget them in any case.
 */
#include "engine/render/detail/Gl.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/GlContext.h"
#include "engine/render/detail/GpuRelease.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bt::detail
{
namespace
{
// Returns 0 after logging a failure, which buildProgram checks for.
GLuint compile(const char* name, GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    // The header goes first as its own string, and GL joins the two into one source.
    const char* parts[2] = {gl::shaderHeader(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Log::error(std::string("shader ") + name + " does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// One interleaved vertex of 36 bytes: eight floats and four colour bytes. The attribute pointers
// in meshOnGpu take their offsets from it.
struct Vertex
{
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

// Clamps first, so values outside 0 to 1 cannot wrap around in the byte; 0.5 gives 127.5, rounded
// to 128.
uint8_t unitByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
} // namespace

GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource)
{
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this check, so errors in both get logged. Deleting shader 0
    // does nothing, so the one that failed needs no test.
    if (!vs || !fs)
    {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and goes away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        Log::error(std::string("shader ") + name + " does not link: " + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Returns the mesh's vertex array and buffers, filled for its present version. The vertex array
// also records the instance buffer, and a mesh that is up to date returns before that is touched,
// so it keeps the buffer it was last set up with.
const Mesh::Gpu& meshOnGpu(const Mesh& mesh, GLuint instances)
{
    Mesh::Gpu& gpu = mesh.gpu();
    const uint64_t context = currentGlContext();
    if (gpu.context == context && gpu.version == mesh.version() && gpu.vao)
    {
        return gpu;
    }
    if (gpu.context != context)
    {
        gpu = {}; // names of another (closed) context
    }
    // A changed mesh in the same context keeps its names and only has its buffers refilled.
    if (!gpu.vao)
    {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    gpu.context = context;
    gpu.version = mesh.version();
    // Positions set the vertex count. Shorter normal, uv or colour lists are filled up with an
    // upward normal, a zero uv and white, so the reads stay in range.
    std::vector<Vertex> vertices(mesh.positions.size());
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const Vec3& p = mesh.positions[i];
        const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0.0f);
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        vertices[i] = {{p.x, p.y, p.z},
                       {n.x, n.y, n.z},
                       {uv.x, uv.y},
                       {unitByte(c.r), unitByte(c.g), unitByte(c.b), unitByte(c.a)}};
    }
    // Bound before the index buffer, because the vertex array records that binding along with the
    // attributes.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(11);
    // Normalised, so the shader reads bytes 0 to 255 as 0 to 1.
    glVertexAttribPointer(11, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    const auto attribute = [](GLuint location, GLint size, size_t offset)
    {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(offset));
        // A divisor of 1 moves on once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    };
    // A matrix attribute takes one location per column: the model uses 3 to 6 in steps of 16
    // bytes, the normal matrix 7 to 9 in steps of 12. Location 10 is the instance colour, and 11
    // the vertex colour set above.
    for (GLuint column = 0; column < 4; ++column)
    {
        attribute(3 + column, 4, offsetof(InstanceData, model) + column * 4 * sizeof(float));
    }
    for (GLuint column = 0; column < 3; ++column)
    {
        attribute(7 + column, 3, offsetof(InstanceData, normal) + column * 3 * sizeof(float));
    }
    attribute(10, 4, offsetof(InstanceData, color));
    glBindVertexArray(0);
    return gpu;
}

void releaseMesh(Mesh::Gpu& gpu)
{
    // Names are plain numbers that another context may use for its own objects, so deleting them
    // there could hit the wrong ones.
    if (gpu.vao && gpu.context != 0 && gpu.context == currentGlContext())
    {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    // Cleared even when nothing was deleted, so a second release does nothing and the next use
    // uploads again.
    gpu = {};
}

void releaseTexture(unsigned& name, uint64_t context)
{
    if (name && context != 0 && context == currentGlContext())
    {
        glDeleteTextures(1, &name);
    }
    name = 0;
}
} // namespace bt::detail

namespace bt
{
unsigned Texture::glTexture() const
{
    const uint64_t context = detail::currentGlContext();
    if (context == 0)
    {
        return 0;
    }
    // A name from another context means nothing here and is replaced by a new one.
    if (_glName && _glContext == context)
    {
        return _glName;
    }
    _glContext = context;
    glGenTextures(1, &_glName);
    glBindTexture(GL_TEXTURE_2D, _glName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With no pixels, GL reserves the storage but leaves its contents undefined.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 _pixels.empty() ? nullptr : _pixels.data());
    // The filter is read only at upload, so changing pointFilter later does not affect a texture
    // already made in this context.
    const GLint filter = pointFilter ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return _glName;
}
} // namespace bt
