// Draws the active Sky's gradient at the far plane of a camera's view, after the opaque surfaces,
// so only the pixels they left uncovered are shaded.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/detail/Gl.h"

namespace bt
{
class Sky;
}

namespace bt::detail
{
class SkyPass
{
public:
    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // Draws the sky (nothing when there is none); `viewProj` is the camera's GL matrix.
    void draw(const Mat4& viewProj, const Sky* sky);

private:
    GLuint _program = 0;
    GLuint _vao = 0;
    GLint _uInverse = -1, _uZenith = -1, _uHorizon = -1, _uGround = -1, _uSharpness = -1;
};
} // namespace bt::detail
