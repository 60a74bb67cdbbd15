// Draws the world's particles as camera-facing soft sprites in one call: glowing ones add light,
// smoke covers what is behind; all are sorted far to near and none writes depth.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/detail/Gl.h"

#include <vector>

namespace bt
{
class World;
struct RenderStats;

namespace detail
{
class ParticlePass
{
public:
    ParticlePass();
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    void draw(World& world, const Mat4& viewProj, Vec3 eye, Vec3 right, Vec3 up, RenderStats& stats);

private:
    struct Vertex
    {
        float position[3];
        float uv[2];
        float color[4]; // premultiplied; alpha 0 for glowing sprites
    };
    GLuint _program = 0;
    GLuint _vao = 0, _vbo = 0;
    GLint _uViewProj = -1;
    std::vector<Vertex> _vertices;
    std::vector<std::pair<float, size_t>> _order;
};
} // namespace detail
} // namespace bt
