#include "engine/render/detail/ShadowMap.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/detail/Gl.h"

#include <algorithm>
#include <cmath>

namespace bt::detail
{
namespace
{
// Depth only: the same instanced vertex layout as the scene's shader.
const char* DEPTH_VERTEX = R"(layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 a_model;
uniform mat4 u_viewProj;
void main()
{
    gl_Position = u_viewProj * (a_model * vec4(a_position, 1.0));
}
)";

const char* DEPTH_FRAGMENT = R"(void main()
{
}
)";

// Casters this far beyond the shadowed sphere toward the light still throw their shadow into it
// (a tall building behind the player's back).
constexpr float CASTER_REACH = 100.0f;
// The sphere grows in steps, so a zooming camera does not rescale the map every frame.
constexpr float RADIUS_STEP = 2.0f;
} // namespace

ShadowMap::ShadowMap()
{
    _program = buildProgram("shadow", DEPTH_VERTEX, DEPTH_FRAGMENT);
    if (!_program)
    {
        return;
    }
    _uViewProj = glGetUniformLocation(_program, "u_viewProj");
    if (!make(_still) || !make(_moving))
    {
        Log::error("shadow map framebuffer is not complete; drawing without shadows");
        release(_still);
        release(_moving);
    }
    _sampled = _moving.texture;
    _copyImage = gl::hasImageCopy();
}

bool ShadowMap::make(Target& target)
{
    glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    // 16 bits split the map's few hundred metres of depth into millimetres: plenty, at half the
    // memory and bandwidth of a 24-bit map.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, SIZE, SIZE, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    // Compared in hardware with bilinear weights: every tap of the shader is already a 2x2 filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &target.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return complete;
}

void ShadowMap::release(Target& target)
{
    if (target.fbo)
    {
        glDeleteFramebuffers(1, &target.fbo);
    }
    if (target.texture)
    {
        glDeleteTextures(1, &target.texture);
    }
    target = {};
}

ShadowMap::~ShadowMap()
{
    release(_still);
    release(_moving);
    if (_program)
    {
        glDeleteProgram(_program);
    }
}

void ShadowMap::fit(const Camera& camera, const Vec3& lightDir)
{
    _marked.fill(false);
    const Vec3 z = math::normalized(lightDir);
    const Vec3 up = std::fabs(z.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Vec3 x = math::normalized(glm::cross(up, z));
    const Vec3 y = glm::cross(z, x);
    _lightView = Mat4(1.0f);
    for (int i = 0; i < 3; ++i)
    {
        _lightView[i][0] = x[i];
        _lightView[i][1] = y[i];
        _lightView[i][2] = z[i];
    }

    // The smallest sphere around the view between the near plane and DISTANCE: its centre sits on
    // the view axis where the near and far corners are equally far, or at the far plane.
    const float n = std::max(camera.nearClipPlane, 1e-3f);
    const float f = std::max(std::min(DISTANCE, camera.farClipPlane), n + 0.1f);
    const float corner =
        std::tan(camera.fieldOfView * 0.5f * math::DEG2RAD) * std::sqrt(1.0f + camera.aspect() * camera.aspect());
    const float dn = n * corner;
    const float df = f * corner;
    const float along = std::clamp((f * f + df * df - n * n - dn * dn) / (2.0f * (f - n)), n, f);
    float radius = std::sqrt((f - along) * (f - along) + df * df);
    // The centre moves in steps of STEP_TEXELS: half a step more radius (and depth) keeps the view
    // inside wherever in its step the camera is.
    radius *= static_cast<float>(SIZE) / static_cast<float>(SIZE - STEP_TEXELS);
    radius = std::ceil(radius / RADIUS_STEP) * RADIUS_STEP;

    const Vec3 eye = camera.transform().drawnPosition();
    const Vec3 centre = eye + math::normalized(camera.forward()) * along;
    Vec3 c = Vec3(_lightView * Vec4(centre, 1.0f));
    const float texel = 2.0f * radius / static_cast<float>(SIZE);
    const float step = texel * static_cast<float>(STEP_TEXELS);
    c = glm::round(c / step) * step;
    _centre = c;
    _radius = radius;
    _near = c.z - radius - 0.5f * step - CASTER_REACH;
    _far = c.z + radius + 0.5f * step;

    Mat4 projection(1.0f);
    projection[0][0] = 1.0f / radius;
    projection[3][0] = -c.x / radius;
    projection[1][1] = 1.0f / radius;
    projection[3][1] = -c.y / radius;
    projection[2][2] = 2.0f / (_far - _near);
    projection[3][2] = -2.0f * _near / (_far - _near) - 1.0f;
    _viewProj = projection * _lightView;
}

bool ShadowMap::touches(const Vec3& mn, const Vec3& mx) const
{
    Vec3 boxLo, boxHi; // in light space
    math::transformBounds(_lightView, mn, mx, boxLo, boxHi);
    for (int i = 0; i < 3; ++i)
    {
        const float lo = i == 2 ? _near : _centre[i] - _radius;
        const float hi = i == 2 ? _far : _centre[i] + _radius;
        if (boxHi[i] < lo || boxLo[i] > hi)
        {
            return false;
        }
    }
    return true;
}

void ShadowMap::bind(const Target& target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, SIZE, SIZE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glUseProgram(_program);
    glUniformMatrix4fv(_uViewProj, 1, GL_FALSE, &_viewProj[0][0]);
}

void ShadowMap::beginStill()
{
    bind(_still);
    glClear(GL_DEPTH_BUFFER_BIT);
    _movingMatches = false;
}

void ShadowMap::markMoving(const Mat4& model, const Vec3& localMin, const Vec3& localMax)
{
    // The light's projection is orthographic: the box's bounds in the map move like any placed box.
    Vec3 mapMin, mapMax;
    math::transformBounds(_viewProj * model, localMin, localMax, mapMin, mapMax);
    float lo[2], hi[2];
    for (int a = 0; a < 2; ++a)
    {
        lo[a] = (mapMin[a] * 0.5f + 0.5f) * static_cast<float>(SIZE);
        hi[a] = (mapMax[a] * 0.5f + 0.5f) * static_cast<float>(SIZE);
    }
    // A texel of margin for rounding at the outline's edge.
    int first[2], last[2];
    for (int a = 0; a < 2; ++a)
    {
        first[a] = std::clamp(static_cast<int>(std::floor((lo[a] - 1.0f) / BLOCK)), 0, BLOCKS - 1);
        last[a] = std::clamp(static_cast<int>(std::floor((hi[a] + 1.0f) / BLOCK)), 0, BLOCKS - 1);
        if (hi[a] + 1.0f < 0.0f || lo[a] - 1.0f >= static_cast<float>(SIZE))
        {
            return; // beside the map: drawn nowhere in it
        }
    }
    for (int y = first[1]; y <= last[1]; ++y)
    {
        for (int x = first[0]; x <= last[0]; ++x)
        {
            _marked[static_cast<size_t>(y * BLOCKS + x)] = true;
        }
    }
}

void ShadowMap::restore(bool all)
{
    const auto copy = [&](int x, int y, int w, int h)
    {
        if (_copyImage)
        {
            // A plain copy of the texels (a memory copy on software GL).
            gl::copyImage(_still.texture, _moving.texture, x, y, w, h);
        }
        else
        {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, _still.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _moving.fbo);
            glDisable(GL_SCISSOR_TEST);
            glBlitFramebuffer(x, y, x + w, y + h, x, y, x + w, y + h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
    };
    if (all)
    {
        copy(0, 0, SIZE, SIZE);
        return;
    }
    // Each row of blocks in runs of neighbours, one copy per run.
    for (int y = 0; y < BLOCKS; ++y)
    {
        for (int x = 0; x < BLOCKS;)
        {
            if (!_drawn[static_cast<size_t>(y * BLOCKS + x)])
            {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < BLOCKS && _drawn[static_cast<size_t>(y * BLOCKS + end)])
            {
                ++end;
            }
            copy(x * BLOCK, y * BLOCK, (end - x) * BLOCK, BLOCK);
            x = end;
        }
    }
}

void ShadowMap::beginMoving(bool overStill)
{
    _sampled = _moving.texture;
    if (overStill)
    {
        restore(!_movingMatches);
        _movingMatches = true;
        _drawn = _marked;
        bind(_moving);
    }
    else
    {
        bind(_moving);
        glClear(GL_DEPTH_BUFFER_BIT);
        _movingMatches = false;
    }
    _marked.fill(false);
}
} // namespace bt::detail
