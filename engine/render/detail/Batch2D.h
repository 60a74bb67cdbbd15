// Collects 2D triangles (screen pixels, y down) and draws them in order, one draw call per run of
// the same texture. Owned by the display; Draw2D talks to the active one.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/detail/Gl.h"

#include <vector>

namespace bt::detail
{
class Batch2D
{
public:
    Batch2D();
    ~Batch2D();
    Batch2D(const Batch2D&) = delete;
    Batch2D& operator=(const Batch2D&) = delete;

    void begin(int width, int height);
    // A quad with corners in order top-left, top-right, bottom-right, bottom-left.
    void quad(const Vec2 corners[4], const Vec2 uv[4], Color c, GLuint texture);
    GLuint whiteTexture() const { return _white; }
    void flush();
    bool open() const { return _open; }
    void end();
    int drawCalls() const { return _drawCalls; }

    static Batch2D* active();
    static void setActive(Batch2D* b);

private:
    struct Vertex
    {
        float x, y, u, v, r, g, b, a;
    };
    GLuint _program = 0, _vao = 0, _vbo = 0, _white = 0;
    GLint _uScreen = -1, _uTexture = -1;
    GLuint _texture = 0;
    std::vector<Vertex> _vertices;
    int _width = 0, _height = 0, _drawCalls = 0;
    bool _open = false;
};
} // namespace bt::detail
