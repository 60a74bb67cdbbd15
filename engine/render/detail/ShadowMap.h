// The directional light's shadow map: a depth picture of the scene seen along the light, fitted to
// a sphere around the first stretch of the main camera's view. The sphere's size only depends on
// the camera's field of view and aspect, and its centre moves in whole texels of the map, so
// shadow edges stand still while the camera moves and turns instead of crawling.
#pragma once

#include "engine/core/Math.h"

#include <epoxy/gl.h>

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

    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool ok() const { return _fbo != 0 && _program != 0; }

    // Places the map for this camera and light direction (unit, the way the light travels).
    void fit(const Camera& camera, const Vec3& lightDir);
    // Whether a world box (min, max) lies in or between the light and the shadowed region.
    bool touches(const Vec3& mn, const Vec3& mx) const;
    // Binds the map's framebuffer and program and clears the depth; the caller draws casters.
    void begin();

    const Mat4& viewProj() const { return _viewProj; }
    float texelWorldSize() const { return 2.0f * _radius / static_cast<float>(SIZE); }
    // Map depth units (0..1 from the near end to the far end of the box) per world metre.
    float depthPerMetre() const { return 1.0f / (_far - _near); }
    GLuint texture() const { return _texture; }
    GLint viewProjSlot() const { return _uViewProj; }

private:
    GLuint _texture = 0;
    GLuint _fbo = 0;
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
