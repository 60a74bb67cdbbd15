/*
 * Gathers coloured, textured quads as triangles on the CPU and sends them to GL in the order they
 * came. After begin, quad appends six vertices at a time; flush uploads and draws what is pending,
 * and runs when the texture changes and from end. The vertex list and its one current texture are
 * shared by these steps, so every pending vertex belongs to that texture. The font atlas upload
 * sits here too, because it shapes glyph coverage to suit this batch's fragment shader.
 */
#include "engine/render/detail/Batch2D.h"

#include "engine/render/detail/Font.h"
#include "engine/render/detail/Gl.h"
#include "engine/render/detail/GlContext.h"

#include <cstddef>
#include <vector>

namespace bt::detail
{
namespace
{
Batch2D* g_active = nullptr;

// A glyph atlas shown as white with the coverage as alpha, so text uses the same shader as images:
// one byte a texel read through a swizzle where there is one, else four bytes a texel.
void uploadCoverage(int width, int height, const std::vector<uint8_t>& coverage)
{
    // Rows are tightly packed bytes; GL's default alignment of 4 would misread widths that are not
    // a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (gl::hasSwizzle())
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        return;
    }
    // Everything starts at 255 and only each fourth byte is replaced, which gives white with the
    // coverage as alpha, the same result as the swizzle.
    std::vector<uint8_t> rgba(coverage.size() * 4, 255);
    for (size_t i = 0; i < coverage.size(); ++i)
    {
        rgba[i * 4 + 3] = coverage[i];
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

// Maps pixels to clip space and flips y: on an 800 by 600 screen, pixel (200, 150) becomes (-0.5,
// 0.5), and y = 0 is the top edge.
const char* VERTEX = R"(layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main()
{
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

const char* FRAGMENT = R"(in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main()
{
    o_color = v_color * texture(u_texture, v_uv);
}
)";
} // namespace

Batch2D* Batch2D::active() { return g_active; }
void Batch2D::setActive(Batch2D* b) { g_active = b; }

// Needs a current GL context, as does the destructor. The attribute locations 0, 1 and 2 match the
// layout lines of the vertex shader.
Batch2D::Batch2D()
{
    _program = buildProgram("2d", VERTEX, FRAGMENT);
    _uScreen = glGetUniformLocation(_program, "u_screen");
    _uTexture = glGetUniformLocation(_program, "u_texture");
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and without them this one-level texture would
    // be incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

Batch2D::~Batch2D()
{
    // Clears the global pointer only if it is this batch, so destroying one batch leaves another
    // active one in place.
    if (g_active == this)
    {
        g_active = nullptr;
    }
    glDeleteProgram(_program);
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(1, &_vbo);
    glDeleteTextures(1, &_white);
}

void Batch2D::begin(int width, int height)
{
    _width = width;
    _height = height;
    _drawCalls = 0;
    // Quads left from a round that was not ended are dropped, not drawn.
    _vertices.clear();
    _texture = 0;
    _open = true;
}

void Batch2D::quad(const Vec2 corners[4], const Vec2 uv[4], Color c, GLuint texture)
{
    if (!_open || c.a <= 0.0f)
    {
        return;
    }
    // Draws the pending run before switching texture, so overlap order holds: quads with textures
    // A, A, B, A cost three draw calls.
    if (texture != _texture && !_vertices.empty())
    {
        flush();
    }
    _texture = texture;
    // Two triangles that share the top-left to bottom-right diagonal.
    for (int i : {0, 1, 2, 0, 2, 3})
    {
        _vertices.push_back({corners[i].x, corners[i].y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a});
    }
}

void Batch2D::flush()
{
    // Without a working program the vertices are still dropped, so the list cannot grow from flush
    // to flush.
    if (_vertices.empty() || !_program)
    {
        _vertices.clear();
        return;
    }
    // State is set again on each flush, since other drawing may have changed it in between. Depth
    // test and culling stay off afterwards; blending is switched off again.
    glViewport(0, 0, _width, _height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses a source factor of one so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 *
    // 0.5 = 0.75, where the colour factor would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_program);
    glUniform2f(_uScreen, static_cast<float>(_width), static_cast<float>(_height));
    glUniform1i(_uTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    // Texture 0 stands for a plain colour: white times the vertex colour leaves it unchanged.
    glBindTexture(GL_TEXTURE_2D, _texture ? _texture : _white);
    glBindVertexArray(_vao);
    // The vertex array does not remember this binding, so it is made again before the upload.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    ++_drawCalls;
    _vertices.clear();
}

void Batch2D::end()
{
    if (_open)
    {
        flush();
        _open = false;
    }
}

unsigned FontAtlas::glTexture() const
{
    const uint64_t context = currentGlContext();
    if (context == 0)
    {
        return 0;
    }
    if (glName && glContext == context)
    {
        return glName;
    }
    glContext = context;
    glGenTextures(1, &glName);
    glBindTexture(GL_TEXTURE_2D, glName);
    uploadCoverage(width, height, coverage);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return glName;
}
} // namespace bt::detail
