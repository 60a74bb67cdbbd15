// The directional light's shadow map: a depth picture of the scene seen along the light, fitted to
// a sphere around the first stretch of the main camera's view. The sphere's size only depends on
// the camera's field of view and aspect, and its centre moves in whole texels of the map, so
// shadow edges stand still while the camera moves and turns instead of crawling.
//
// Two maps: the casters that stand still are drawn into one that is kept while the map stays in
// place (it moves in steps of STEP_TEXELS, so a walking or driving camera keeps it for many
// frames) and they stay still, and each frame the blocks of the other where the last frame's
// moving casters were drawn are copied back from it before the moving casters are drawn again. On
// software GL that turns a full redraw of the city's shadows into a few small copies.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/detail/Gl.h"

#include <array>

namespace bt
{
class Camera;

namespace detail
{
class ShadowMap
{
public:
    // 1024 texels over the ~80 m sphere are ~15 cm each, softened by the 3x3 filter: edges read
    // the same to a player as at 2048, and the map costs a quarter to clear and fill on software GL.
    static constexpr int SIZE = 1024;
    static constexpr float DISTANCE = 80.0f; // metres of the view that get shadows
    static constexpr int STEP_TEXELS = 32;   // the map moves in steps of this many texels

    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool ok() const { return _still.fbo != 0 && _moving.fbo != 0 && _program != 0; }

    // Places the map for this camera and light direction (unit, the way the light travels).
    void fit(const Camera& camera, const Vec3& lightDir);
    // Whether a world box (min, max) lies in or between the light and the shadowed region.
    bool touches(const Vec3& mn, const Vec3& mx) const;
    // Binds the still map's framebuffer and program and clears its depth; the caller draws the
    // still casters.
    void beginStill();
    // Notes where a moving caster (a mesh's local bounds placed by `model`) lands in the map this
    // frame, before beginMoving: only those parts of the moving map are restored next frame.
    void markMoving(const Mat4& model, const Vec3& localMin, const Vec3& localMax);
    // Binds the map that is sampled this frame and the program: the still map's texels when
    // `overStill` (restored only where last frame's moving casters were drawn, while the still map
    // stays as it was), else cleared; the caller draws the moving casters.
    void beginMoving(bool overStill);
    // After beginStill without beginMoving the still map itself is sampled.
    void useStill() { _sampled = _still.texture; }

    const Mat4& viewProj() const { return _viewProj; }
    float texelWorldSize() const { return 2.0f * _radius / static_cast<float>(SIZE); }
    // Map depth units (0..1 from the near end to the far end of the box) per world metre.
    float depthPerMetre() const { return 1.0f / (_far - _near); }
    GLuint texture() const { return _sampled; }
    GLint viewProjSlot() const { return _uViewProj; }

private:
    struct Target
    {
        GLuint texture = 0;
        GLuint fbo = 0;
    };
    static bool make(Target& target);
    static void release(Target& target);
    void bind(const Target& target);

    // Restores the still map's texels into the moving map over the marked blocks (all: every one).
    void restore(bool all);

    // The moving map is kept in blocks: those where moving casters were drawn differ from the
    // still map, the rest match it while `_movingMatches`.
    static constexpr int BLOCK = 64;
    static constexpr int BLOCKS = SIZE / BLOCK;
    std::array<bool, BLOCKS * BLOCKS> _drawn{};  // blocks the moving casters were drawn into
    std::array<bool, BLOCKS * BLOCKS> _marked{}; // blocks this frame's casters will be drawn into
    bool _movingMatches = false;

    Target _still;
    Target _moving;
    GLuint _sampled = 0;
    bool _copyImage = false; // glCopyImageSubData is there (else a framebuffer blit copies)
    GLuint _program = 0;
    GLint _uViewProj = -1;
    Mat4 _lightView{1.0f}; // world to light space (a rotation): x, y across the light, z along it
    Mat4 _viewProj{1.0f};
    Vec3 _centre{0.0f}; // light space
    float _radius = 1.0f;
    float _near = 0.0f; // light-space z range of the map
    float _far = 1.0f;
};
} // namespace detail
} // namespace bt
