/*
 * Turns the world's particles into two triangles each, rebuilt on the CPU at every draw and sent
 * as one vertex buffer. The constructor sets up the program and vertex layout, so it needs a
 * current GL context, as does the destructor. draw() orders particles by distance from the eye,
 * spans each square with the camera's right and up vectors, and relies on the scene's depth
 * already being in the framebuffer, so that nearer solid things hide sprites.
 */
#include "engine/render/detail/ParticlePass.h"

#include "engine/core/World.h"
#include "engine/render/Display.h"
#include "engine/render/Particles.h"
#include "engine/render/detail/Gl.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace bt::detail
{
namespace
{
const char* VERTEX = R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main()
{
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// A soft round blob; the output is premultiplied so one blend mode serves glow and smoke.
const char* FRAGMENT = R"(in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main()
{
    float r = length(v_uv * 2.0 - 1.0);
    float k = 1.0 - smoothstep(0.35, 1.0, r);
    if (k <= 0.0)
    {
        discard;
    }
    o_color = v_color * k;
}
)";
} // namespace

ParticlePass::ParticlePass()
{
    _program = buildProgram("particles", VERTEX, FRAGMENT);
    // Without a program the other names stay 0, which makes draw() return at once and the
    // destructor delete nothing.
    if (!_program)
    {
        return;
    }
    _uViewProj = glGetUniformLocation(_program, "u_viewProj");
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glEnableVertexAttribArray(0);
    // The pointer call records the buffer bound at that moment in the vertex array, so _vbo must
    // be bound first.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

ParticlePass::~ParticlePass()
{
    if (_program)
    {
        glDeleteProgram(_program);
    }
    if (_vao)
    {
        glDeleteVertexArrays(1, &_vao);
        glDeleteBuffers(1, &_vbo);
    }
}

void ParticlePass::draw(World& world, const Mat4& viewProj, Vec3 eye, Vec3 right, Vec3 up, RenderStats& stats)
{
    const ParticleSystem* system = world.findSystem<ParticleSystem>();
    if (!_program || !system || system->particles().empty())
    {
        return;
    }
    const std::vector<Particle>& all = system->particles();
    _order.clear();
    for (size_t i = 0; i < all.size(); ++i)
    {
        // Squared distance gives the same order as distance, without a square root.
        _order.emplace_back(math::sqrLength(all[i].position - eye), i);
    }
    std::sort(_order.begin(), _order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    _vertices.clear();
    for (const auto& [distance, index] : _order)
    {
        const Particle& p = all[index];
        const Color c = p.color();
        const float half = p.size() * 0.5f;
        const float a = std::clamp(c.a, 0.0f, 1.0f);
        // The blend keeps 1 - alpha of what is behind. Red 0.8 at alpha 0.5 gives 0.4 either way:
        // smoke stores alpha 0.5 and halves the background, a glow stores 0 and adds to all of it.
        const float col[4] = {c.r * a, c.g * a, c.b * a, p.additive ? 0.0f : a};
        const Vec3 corners[4] = {p.position - (right + up) * half, p.position + (right - up) * half,
                                 p.position + (right + up) * half, p.position - (right - up) * half};
        const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        for (int k : {0, 1, 2, 0, 2, 3})
        {
            Vertex v{
                {corners[k].x, corners[k].y, corners[k].z}, {uvs[k][0], uvs[k][1]}, {col[0], col[1], col[2], col[3]}};
            _vertices.push_back(v);
        }
    }
    glUseProgram(_program);
    glUniformMatrix4fv(_uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // glClear obeys the depth mask, so leaving it off would keep the next camera's depth clear
    // from working.
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(_vertices.size() / 3);
}
} // namespace bt::detail
